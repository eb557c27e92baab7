#pragma once
// Shared bits of the VST tests: where the test plug-ins are built, and a loaded plug-in that
// is removed again when the test ends.

#include "support/TestUtil.h"
#include "VST/host/CEffect.h"
#include "VST/host/CVSTHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace vsttest {

// bin/vsttest/rmvst_<variant>.so
inline QString plugin(const QString &variant)
{
    return rmtest::binDir() + "/vsttest/rmvst_" + variant + ".so";
}

// Copies a test plug-in to dir/relative (creating sub-directories); the new path.
inline QString install(const QString &variant, const QString &dir, const QString &relative)
{
    const QString target = dir + "/" + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(plugin(variant), target)) << qPrintable(target);
    return target;
}

struct Loaded {
    CVSTHost host;
    int index = -1;
    CEffect *effect = nullptr;
    explicit Loaded(const QString &path)
    {
        index = host.LoadPlugin(path);
        effect = host.GetAt(index);
    }
};

} // namespace vsttest
