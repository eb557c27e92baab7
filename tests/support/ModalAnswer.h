#pragma once
// Answers the modal dialog (or popup menu) that the code under test opens and runs by itself.
// Made before the call that opens it, it looks every few milliseconds for a shown widget of
// the type asked for and hands it to the answer once. A timer that looks only once finds
// nothing when the dialog takes longer to come up, and then nobody ends its modal loop: the
// test waited until ctest killed it. Here a dialog that never comes, or an answer that leaves
// it open, fails the test once the deadline has passed, and every modal widget and popup then
// open is closed, so that the call returns.
//
//     rmtest::ModalAnswer<QFileDialog> answer([&](QFileDialog *dialog) { dialog->reject(); });
//     const QStringList files = choosePixmapFiles(nullptr);

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace rmtest {

// Long enough for a dialog to come up on a loaded machine under the sanitizers; short next to
// the time-out that ends a test that hangs anyway.
constexpr int kModalDeadlineMs = 30000;

class ModalWatch : public QObject {
public:
    // find returns the widget to answer among the modal widget and the popup now active
    // (either may be null), or null while it is not up yet.
    ModalWatch(std::function<QWidget *(QWidget *modal, QWidget *popup)> find, std::function<void(QWidget *)> answer,
               const char *what, int deadlineMs);
    ~ModalWatch() override;
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;

    bool answered() const { return _answered; }

    // Ends every modal loop and popup that is open: dialogs are rejected, other widgets closed.
    // The number of widgets closed.
    static int closeEverythingOpen();

private:
    void poll();
    void giveUp();

    std::function<QWidget *(QWidget *, QWidget *)> _find;
    std::function<void(QWidget *)> _answer;
    const char *_what;
    QTimer _poll;
    QTimer _deadline;
    QPointer<QWidget> _target;
    bool _answered = false;
    bool _done = false;
};

template <class T>
class ModalAnswer : public ModalWatch {
public:
    explicit ModalAnswer(std::function<void(T *)> answer, int deadlineMs = kModalDeadlineMs)
        : ModalWatch([](QWidget *modal, QWidget *popup) -> QWidget * {
              if (auto *w = qobject_cast<T *>(popup))
                  return w;
              return qobject_cast<T *>(modal);
          },
                     [answer](QWidget *w) { answer(static_cast<T *>(w)); }, T::staticMetaObject.className(),
                     deadlineMs)
    {
    }
};

} // namespace rmtest
