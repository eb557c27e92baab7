#pragma once
// The shape of a crossfade between two regions: the frames on both sides of the boundary
// and three shape values. The clip blends regions with it, views draw it, and crossfade
// templates store it. Every field is a relaxed atomic: the editor changes a crossfade
// while the audio thread renders through it, and a reader copies the whole value once.

#include <atomic>
#include <cstdint>

#include <QString>

class SampleBuffer;
struct XFadeSettings;

namespace XML {
class Element;
class Output;
} // namespace XML

class XFadeDoc {
public:
    XFadeDoc() = default;
    XFadeDoc(int32_t leftLength, int32_t rightLength, double equalPower, double steep, double offCenter);
    XFadeDoc(const XFadeDoc &other) { *this = other; }
    XFadeDoc &operator=(const XFadeDoc &other);
    bool operator==(const XFadeDoc &other) const;

    // The program-wide default (the saved crossfade template, 128/128 straight otherwise).
    static XFadeDoc programDefault();
    static XFadeDoc fromSettings(const XFadeSettings &s);
    XFadeSettings toSettings() const;

    int32_t LeftLength() const { return _leftLength.load(std::memory_order_relaxed); }
    int32_t RightLength() const { return _rightLength.load(std::memory_order_relaxed); }
    double EqualPower() const { return _equalPower.load(std::memory_order_relaxed); }
    double Steep() const { return _steep.load(std::memory_order_relaxed); }
    double OffCenter() const { return _offCenter.load(std::memory_order_relaxed); }
    int32_t Total() const { return LeftLength() + RightLength(); }

    void setLeftLength(int32_t v) { _leftLength.store(v, std::memory_order_relaxed); }
    void setRightLength(int32_t v) { _rightLength.store(v, std::memory_order_relaxed); }
    void setEqualPower(double v) { _equalPower.store(v, std::memory_order_relaxed); }
    void setSteep(double v) { _steep.store(v, std::memory_order_relaxed); }
    void setOffCenter(double v) { _offCenter.store(v, std::memory_order_relaxed); }
    void clear();

    // The ranges a stored crossfade must keep: lengths not negative, equal power 0..1, a
    // steepness above -1 (its logarithm is taken) and an off-centre in [-1, 1) (1 puts the
    // centre on the end and divides by zero).
    static bool validLength(double v);
    static bool validEqualPower(double v);
    static bool validSteep(double v);
    static bool validOffCenter(double v);

    // The gain at position x of total frames (0 at the start); rising is the fade-in side.
    float gainAt(bool rising, double x, int32_t total) const;
    float gainAt(bool rising, double x) const { return gainAt(rising, x, Total()); }

    // dst[ch][dstOffset + k] = src[ch][srcOffset + k] * g(x + k) for k < count, every
    // channel of src; src and dst may be one buffer. Returns count, 0 when total <= 0.
    int apply(bool rising, SampleBuffer &src, SampleBuffer &dst, int32_t x, int32_t total, int32_t count,
              int32_t srcOffset, int32_t dstOffset) const;

    // The five children into an element the caller opened.
    void writeContent(XML::Output &out) const;
    // The five children by name on top of the program default; a value out of range is
    // reported against owner (a clip title) and replaced by the default's.
    void read(XML::Element &element, const QString &owner);

    // A crossfade template: a "*.xfade" file with the root element "XFade". 0, -984 when
    // the file cannot be written, -982 when it cannot be read, -947 on bad XML.
    int saveTemplate(const QString &path) const;
    int loadTemplate(const QString &path);

private:
    std::atomic<int32_t> _rightLength{0};
    std::atomic<int32_t> _leftLength{0};
    std::atomic<double> _equalPower{0.0};
    std::atomic<double> _steep{0.0};
    std::atomic<double> _offCenter{0.0};
};
