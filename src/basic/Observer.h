#pragma once
// The observer scheme: every change of a model object is announced synchronously, on the
// thread that made it, to the observers in the order they attached.

#include <list>

class ObservedSubject;

class Event {
public:
    virtual ~Event() = default;
};

// Sent by a subject that is being destroyed; observers must drop their pointer to it.
class RemoveObservedSubjectEvent : public Event {};

// A container that observes its children re-announces a child's change with this event.
class ChildChangedEvent : public Event {
public:
    ChildChangedEvent(Event *childEvent, ObservedSubject *child) : _childEvent(childEvent), _child(child) {}
    Event *childEvent() const { return _childEvent; }
    ObservedSubject *child() const { return _child; }

private:
    Event *_childEvent; // not owned
    ObservedSubject *_child;
};

class Observer {
public:
    // 0 when handled; any other value reports a failure to the subject.
    virtual int notify(ObservedSubject *subject, Event *event) = 0;

protected:
    ~Observer() = default;
};

class ObservedSubject {
public:
    ObservedSubject() = default;
    ObservedSubject(const ObservedSubject &) {}
    ObservedSubject &operator=(const ObservedSubject &) { return *this; }
    virtual ~ObservedSubject();

    int attach(Observer *observer);  // -999 when already attached
    int detach(Observer *observer);  // -1000 when not attached
    bool isAttached(const Observer *observer) const;
    int observerCount() const { return int(_observers.size()); }

    // Takes ownership of event (may be null); 0, or -946 when an observer failed.
    virtual int notify(Event *event);

private:
    std::list<Observer *> _observers;
};
