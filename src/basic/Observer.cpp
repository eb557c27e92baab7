#include "basic/Observer.h"

#include <algorithm>
#include <vector>

ObservedSubject::~ObservedSubject()
{
    // Observers only learn of the end here; the derived parts are already gone.
    ObservedSubject::notify(new RemoveObservedSubjectEvent);
}

int ObservedSubject::attach(Observer *observer)
{
    if (isAttached(observer))
        return -999;
    _observers.push_back(observer);
    return 0;
}

int ObservedSubject::detach(Observer *observer)
{
    auto it = std::find(_observers.begin(), _observers.end(), observer);
    if (it == _observers.end())
        return -1000;
    _observers.erase(it);
    return 0;
}

bool ObservedSubject::isAttached(const Observer *observer) const
{
    return std::find(_observers.begin(), _observers.end(), observer) != _observers.end();
}

int ObservedSubject::notify(Event *event)
{
    // A copy, so that observers attached or detached while we call them take effect
    // from the next notification on.
    const std::vector<Observer *> copy(_observers.begin(), _observers.end());
    int rc = 0;
    for (Observer *o : copy) {
        if (o->notify(this, event) != 0)
            rc = -946;
    }
    delete event;
    return rc;
}
