#pragma once
// Effect rack tests: a catalogue of test plug-ins (a few stereo effects, a submenu with
// thirty entries, one catalogued as mono and one as an instrument), a rack over a stack of
// three slots with a command manager, scripted dialogs and a Shift key the test holds.

#include "VST/FxTestUtil.h"
#include "VST/VstTestUtil.h"
#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "doc/command/CommandManager.h"
#include "gui/QPixmapButton.h"
#include "gui/fxrack/FXRackControl.h"
#include "gui/fxrack/FXRackForms.h"
#include "gui/fxrack/FXWindowControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fxracktest {

inline QString manyName(int i)
{
    return QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
}

inline void catalogue()
{
    static const bool ready = [] {
        static QTemporaryDir dir;
        const QString plugins = dir.path() + "/plugins";
        vnVSTHost::setCacheFile(dir.path() + "/plugins.cache");
        vnVSTHost::setPluginDirectory(plugins);
        for (const char *v : {"gain", "chunk", "throw", "editor"})
            vsttest::install(v, plugins, QString(v) + ".so");
        vsttest::install("echo", plugins, "Hall/echo.so");
        vsttest::install("gain", plugins, "mono.so");
        vsttest::install("gain", plugins, "synth.so");
        for (int i = 1; i <= 30; ++i)
            vsttest::install("gain", plugins, "Viele/" + manyName(i) + ".so");
        if (vstHost()->scanPlugins(plugins, nullptr) != 0)
            return false;
        // What the catalogue says decides the chooser: these two stand for a mono plug-in and
        // an instrument.
        vnVSTHost::PluginInfo *mono = vstHost()->findPlugin("mono");
        vnVSTHost::PluginInfo *synth = vstHost()->findPlugin("synth");
        if (!mono || !synth)
            return false;
        mono->channels = 1;
        synth->flags |= 0x100;
        return true;
    }();
    ASSERT_TRUE(ready);
}

inline void deliverDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue();
        FXRackControl::setModifierSource([this] { return modifiers; });
        control.setCmdMgr(&mgr);
        control.setFXStack(stack);
    }
    void TearDown() override { FXRackControl::setModifierSource({}); }

    ref_ptr<FXDoc> slot(int i) const { return stack->Effects()[size_t(i)]; }
    // Puts a plug-in into slot i without an undo step.
    void put(int i, const QString &plugin, const QString &name = QString())
    {
        slot(i)->setEffectDll(plugin);
        slot(i)->setName(name.isEmpty() ? plugin : name);
    }
    FXWindow *openWindow(int i)
    {
        form->fxEdit[i]->click();
        FXWindowControl *w = control.windowControl(i);
        return w ? w->window() : nullptr;
    }

    int modifiers = 0;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped{&dialogs};
    CommandManager mgr;
    ref_ptr<FXStackDoc> stack{new FXStackDoc(3)};
    QWidget parent;
    FXRack *form = new FXRack(&parent);
    FXRackControl control{form};
};

} // namespace fxracktest
