#include "box/MasterLevels.h"

#include "box/MTBoxBase.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace masterlevels {

QString peakText(double dB)
{
    const int decimals = dB <= -10.0 || dB >= 10.0 ? 0 : 1;
    return QStringLiteral("%1dB").arg(dB, 0, 'f', decimals);
}

void showPeak(QPushButton *button, double dB)
{
    const QString text = peakText(dB);
    // A steady level costs no repaint.
    if (!button || text == button->text())
        return;
    button->setText(text);
    // Painted on its own background: the flat button would otherwise show its old text
    // through the new one where the meter beside it reaches under it.
    button->setAutoFillBackground(true);
    if (dB >= 0.0) {
        QPalette red = button->palette();
        red.setColor(QPalette::Button, Qt::red);
        red.setColor(QPalette::Window, Qt::red);
        button->setPalette(red);
    } else {
        button->setPalette(QPalette());
    }
}

void showOutputLevels(MTBoxBase &form, UIRealtimeEngineInterface *engine)
{
    if (!engine)
        return;
    double maximum = 0.0;
    LevelInfos levels;
    if (engine->OutputLevel(levels) == 0) {
        VUMeterDisplay *meter = form.vuMeterDisplay;
        const int n = std::min<int>(int(levels.size()), meter->multi());
        for (int i = 0; i < n; ++i) {
            const LevelInfo &l = levels[std::size_t(i)];
            meter->setLevel(i, linearToDb(float(l.level)));
            meter->setPeak(i, linearToDb(float(l.hold)));
            maximum = std::max(maximum, l.maximum);
        }
        meter->refresh();
    }
    showPeak(form.marginButton, linearToDb(float(maximum)));
}

QString gainText(double gain)
{
    return QStringLiteral("%1dB").arg(linearToDb(float(gain)), 0, 'f', 1);
}

int sliderValue(const MTBoxBase &form, double gain)
{
    const int p = std::clamp(gainToFaderPos(gain), 0, 10000);
    const int value = form.GainSlider->orientation() == Qt::Horizontal ? 10000 - p : p;
    return std::clamp(value, form.GainSlider->minimum(), form.GainSlider->maximum());
}

double gainFromSlider(MTBoxBase &form, int value)
{
    const bool horizontal = form.GainSlider->orientation() == Qt::Horizontal;
    const int p = horizontal ? 10000 - value : value;
    const double gain = std::clamp(faderPosToGain(p), 0.0, 16.0);
    Globals::AudioConfig().setOutputGain(gain);
    form.MasterGainLineEdit->setText(gainText(gain));
    return gain;
}

bool gainFromText(MTBoxBase &form, const QString &text, double &wanted)
{
    // The field shows its own value as "-6.0dB" and a German user types "-6,5": both are
    // read as the other level fields read theirs. Text that is no number ("1.000,5",
    // "0x10") leaves the gain alone rather than taking the digits in front of it.
    bool ok = false;
    const double dB = fieldNumber(text, &ok);
    if (!ok) {
        wanted = Globals::AudioConfig().outputGain();
        form.MasterGainLineEdit->setText(gainText(wanted));
        return false;
    }
    const double g = double(dbToLinear(double(float(dB))));
    wanted = std::isfinite(g) ? g : 16.0;
    const double gain = std::clamp(wanted, 0.0, 16.0);
    Globals::AudioConfig().setOutputGain(gain);
    // The field shows the gain that plays, not the number typed beyond the loud end.
    form.MasterGainLineEdit->setText(gainText(gain));
    const QSignalBlocker block(form.GainSlider);
    form.GainSlider->setValue(sliderValue(form, wanted));
    return true;
}

} // namespace masterlevels
