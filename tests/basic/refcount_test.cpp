/*
 * Pins down the exact reference counts that ref_ptr and vnMemVector leave behind, and the return
 * codes and event traffic of ObservedSubject. Counted reports its own destruction through an int
 * owned by the test, so a release too many or too few shows up as a number. RecordingObserver
 * counts its calls, can answer with a failure, and can detach itself in the middle of a
 * notification. CountingEvent shows that the subject deletes the event handed to it.
 */
#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/vnVector.h"

#include <gtest/gtest.h>

namespace {

struct Counted : ref_base {
    explicit Counted(int *deaths = nullptr) : deaths(deaths) {}
    ~Counted() override
    {
        if (deaths)
            ++*deaths;
    }
    int *deaths;
};
struct Derived : Counted {
    using Counted::Counted;
};
struct Other : ref_base {};

TEST(RefPtr, SelfAndSameTargetAssignmentKeepTheCount)
{
    int deaths = 0;
    ref_ptr<Counted> a(new Counted(&deaths));
    ref_ptr<Counted> b(a);
    ASSERT_EQ(a->refCount(), 2);
    // Both assignments replace the target by itself, so taking the new reference and dropping the
    // old one must cancel out and leave 2.
    a = a;
    a = b;
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(deaths, 0);
    // The count falls from 2 to 1 here and to 0 on the next line, where the destructor runs.
    b.release();
    a.release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, CastToUnrelatedClassIsNullAndLeavesTheCount)
{
    ref_ptr<ref_base> base(new Derived);
    // Derived and Other share only ref_base, so the cast yields null and must not take a
    // reference.
    ref_ptr<Other> none = ref_ptr_cast<Other>(base);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(base->refCount(), 1);
    ref_ptr<Derived> d = ref_ptr_cast<Derived>(base);
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(base->refCount(), 2);
}

TEST(VnMemVector, InsertAndRemoveKeepCountsExact)
{
    ref_ptr<Counted> x(new Counted), y(new Counted), z(new Counted);
    {
        vnMemVector<ref_ptr<Counted>> v;
        v.insert(0, x);
        v.insert(v.count(), y); // at count appends
        // Inserting at 1 shifts y from 1 to 2, giving x, z, y without changing y's count.
        v.insert(1, z);
        ASSERT_EQ(v.count(), 3);
        EXPECT_EQ(v.at(0), x);
        EXPECT_EQ(v.at(1), z);
        EXPECT_EQ(v.at(2), y);
        EXPECT_EQ(x->refCount(), 2);
        EXPECT_EQ(z->refCount(), 2);
        EXPECT_TRUE(v.removeAt(2)); // the last one is only released
        EXPECT_EQ(y->refCount(), 1);
        EXPECT_FALSE(v.removeAt(5));
    }
    // The vector's destruction drops its references to x and z, from 2 to 1.
    EXPECT_EQ(x->refCount(), 1);
    EXPECT_EQ(z->refCount(), 1);
}

struct RecordingObserver : Observer {
    int result = 0;
    int calls = 0;
    int removeEvents = 0;
    ObservedSubject *detachFrom = nullptr;
    int notify(ObservedSubject *s, Event *e) override
    {
        ++calls;
        if (dynamic_cast<RemoveObservedSubjectEvent *>(e))
            ++removeEvents;
        // This changes the subject's observer list while the subject is still going through it.
        if (detachFrom)
            detachFrom->detach(this);
        return result;
    }
};

struct CountingEvent : Event {
    explicit CountingEvent(int *deletes) : deletes(deletes) {}
    ~CountingEvent() override { ++*deletes; }
    int *deletes;
};

TEST(ObservedSubject, AttachDetachCodes)
{
    ObservedSubject s;
    RecordingObserver o;
    EXPECT_EQ(s.attach(&o), 0);
    EXPECT_EQ(s.attach(&o), -999);
    EXPECT_EQ(s.detach(&o), 0);
    EXPECT_EQ(s.detach(&o), -1000);
}

TEST(ObservedSubject, FailingObserverDoesNotStopTheOthers)
{
    ObservedSubject s;
    RecordingObserver failing, ok;
    failing.result = -1;
    s.attach(&failing);
    s.attach(&ok);
    int deletes = 0;
    // The subject takes over the event and deletes it once; -946 reports the failure after both
    // observers were called.
    EXPECT_EQ(s.notify(new CountingEvent(&deletes)), -946);
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(ok.calls, 1);
    EXPECT_EQ(deletes, 1);
    s.detach(&failing);
    s.detach(&ok);
}

TEST(ObservedSubject, ObserverDetachingItselfCompletesTheCurrentNotification)
{
    ObservedSubject s;
    RecordingObserver self, other;
    self.detachFrom = &s;
    s.attach(&self);
    s.attach(&other);
    // A null event is accepted too, and the cast in RecordingObserver then yields null.
    EXPECT_EQ(s.notify(nullptr), 0);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(s.notify(nullptr), 0);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(other.calls, 2);
    s.detach(&other);
}

TEST(ObservedSubject, DestructionAnnouncesItselfOnceToEachObserver)
{
    RecordingObserver a, b;
    {
        ObservedSubject s;
        s.attach(&a);
        s.attach(&b);
    }
    EXPECT_EQ(a.removeEvents, 1);
    EXPECT_EQ(b.removeEvents, 1);
}

} // namespace
