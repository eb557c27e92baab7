/*
 * Forwards each drop request to the pool controller that the supplied function returns at that
 * moment. When there is none, a request ends quietly in an empty string, a null clip or
 * rc::NO_OBJECT, so callers need no check of their own before calling.
 */
#pragma once
// The pool controller as the arranger's drops reach it. The controller it serves is looked
// up on every call, so a pool controller made anew is picked up.

#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "control/IDropPool.h"
#include "control/IClipBoardHost.h"

#include <functional>

class ClipBoardDropPool : public IDropPool {
public:
    // The function must not be empty: available() tests for that, while the forwarding methods
    // call it directly.
    explicit ClipBoardDropPool(std::function<MTClipBoardControl *()> control) : _control(std::move(control)) {}
    bool available() const { return _control && _control(); }

    QString projectDir() override
    {
        MTClipBoardControl *c = _control();
        return c && c->host() ? c->host()->projectDir() : QString();
    }
    // Without a controller, filename and creation keep the values the caller passed in, so the
    // result code has to be read first.
    int createKnownFileInProjectDir(const QString &source, QString &filename, const ref_ptr<TextMarkerList> &markers,
                                    QDateTime &creation) override
    {
        MTClipBoardControl *c = _control();
        return c ? c->createKnownFileInProjectDir(source, filename, markers, creation) : rc::NO_OBJECT;
    }
    int importFileToProjectDir(const QString &source, QString &filename, const ref_ptr<TextMarkerList> &markers,
                               QDateTime &creation) override
    {
        MTClipBoardControl *c = _control();
        return c ? c->importFileToProjectDir(source, filename, markers, creation) : rc::NO_OBJECT;
    }
    ref_ptr<ClipDoc> findTakeByFile(const QString &file) override
    {
        MTClipBoardControl *c = _control();
        return c ? c->findTakeByFile(file) : nullptr;
    }
    int setClipTitle(const ref_ptr<ClipDoc> &clip, const QString &title) override
    {
        MTClipBoardControl *c = _control();
        return c ? c->setClipTitle(clip, title) : rc::NO_OBJECT;
    }
    int removeClipboardClip(const ref_ptr<ClipDoc> &clip) override
    {
        MTClipBoardControl *c = _control();
        return c ? c->removeClipboardClip(clip) : rc::NO_OBJECT;
    }

private:
    // Yields a plain pointer that is not owned here and is used only within the one call.
    std::function<MTClipBoardControl *()> _control;
};
