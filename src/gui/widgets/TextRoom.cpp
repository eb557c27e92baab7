#include "gui/widgets/TextRoom.h"

#include "basic/gui/guiscale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// QLineEdit keeps this much room between its contents rectangle and the text on each side.
constexpr int kFieldMargin = 2;

// Any width serves to ask the style how much of it its frame takes.
constexpr int kProbeWidth = 1000;

// Lives as a child of its container and follows the container's layout requests. A form
// value below 0 is not kept.
class ContentsRoomKeeper : public QObject {
public:
    explicit ContentsRoomKeeper(QWidget *container)
        : QObject(container), _container(container),
          _fixedHeight(container->minimumHeight() == container->maximumHeight())
    {
        setObjectName(QLatin1String(kKeeperName));
        container->installEventFilter(this);
    }

    static constexpr const char *kKeeperName = "contentsRoomKeeper";

    static ContentsRoomKeeper *of(QWidget *container)
    {
        QObject *existing = container->findChild<QObject *>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly);
        if (auto *keeper = dynamic_cast<ContentsRoomKeeper *>(existing))
            return keeper;
        return new ContentsRoomKeeper(container);
    }

    void setFormWidth(int width)
    {
        _formWidth = width;
        apply();
    }
    void setFormHeight(int height)
    {
        _formHeight = height;
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _container && event->type() == QEvent::LayoutRequest)
            apply();
        return false;
    }

private:
    // Unchanged sizes are not set again, so that this cannot start another round of layout.
    void apply()
    {
        const QSize needed = _container->minimumSizeHint();
        // The form's values are pixels before the GUI scale, as the form's other sizes.
        const float scale = widgetScale();
        if (_formWidth >= 0) {
            const int width = std::max(int(float(_formWidth) * scale), needed.width());
            if (_container->minimumWidth() != width)
                _container->setMinimumWidth(width);
        }
        if (_formHeight >= 0) {
            const int height = std::max(int(float(_formHeight) * scale), needed.height());
            if (_container->maximumHeight() != height)
                _container->setMaximumHeight(height);
            if (_fixedHeight && _container->minimumHeight() != height)
                _container->setMinimumHeight(height);
        }
    }

    QWidget *_container;
    const bool _fixedHeight;
    int _formWidth = -1;
    int _formHeight = -1;
};

} // namespace

void keepWidthForContents(QWidget *container, int formWidth)
{
    ContentsRoomKeeper::of(container)->setFormWidth(formWidth);
}

void keepHeightForContents(QWidget *container, int formHeight)
{
    ContentsRoomKeeper::of(container)->setFormHeight(formHeight);
}

int widestText(const QWidget *widget, const QStringList &texts)
{
    const QFontMetrics fm = widget->fontMetrics();
    int widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, fm.horizontalAdvance(t));
    return widest;
}

int fieldWidthFor(const QLineEdit *field, const QStringList &texts)
{
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.rect = QRect(0, 0, kProbeWidth, field->height());
    opt.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const int frame = kProbeWidth - field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field).width();
    const QMargins margins = field->textMargins();
    return widestText(field, texts) + 2 * kFieldMargin + margins.left() + margins.right() + frame;
}

int buttonWidthFor(const QPushButton *button, const QStringList &texts)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.rect = QRect(0, 0, kProbeWidth, button->height());
    if (button->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    if (button->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    const int frame = kProbeWidth - button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
    return widestText(button, texts) + frame;
}
