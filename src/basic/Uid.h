#pragma once
// The identity of a persistent object in project files and command journals: 128 bits as
// four 32-bit words. Written as "%x:%x:%x:%x"; read also in the GUID form that older
// files carry.

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <cstdint>
#include <functional>

namespace XML {
class Element;
class Output;
}

struct Uid {
    uint32_t w[4] = {0, 0, 0, 0};

    Uid() = default;
    Uid(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : w{w0, w1, w2, w3} {}

    // A fresh random uid.
    static Uid create();

    bool isNull() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    // The colon form, lower-case hex without leading zeros: "1a2b:0:ff:12345678".
    QByteArray toText() const;
    QString toString() const { return QString::fromLatin1(toText()); }
    // The GUID form "8-4-4-4-12" first, then the colon form; white space around the text
    // is allowed, anything else makes it fail (the uid stays unchanged then).
    bool fromText(QByteArrayView text);

    friend bool operator==(const Uid &a, const Uid &b)
    {
        return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
    }
    friend bool operator!=(const Uid &a, const Uid &b) { return !(a == b); }
    friend bool operator<(const Uid &a, const Uid &b)
    {
        for (int i = 0; i < 4; ++i) {
            if (a.w[i] != b.w[i])
                return a.w[i] < b.w[i];
        }
        return false;
    }
};

inline size_t qHash(const Uid &uid, size_t seed = 0) noexcept
{
    return qHashMulti(seed, uid.w[0], uid.w[1], uid.w[2], uid.w[3]);
}

template <>
struct std::hash<Uid> {
    size_t operator()(const Uid &uid) const noexcept { return qHash(uid); }
};

// The "uid" element (or another name, for the uids that commands keep).
void writeXmlUid(XML::Output &out, const Uid &uid, const char *name = "uid");
// Element handler; target is a Uid*. Reads at most 40 characters; a text in neither form
// throws XML::ParseException at the element.
void readXmlUid(XML::Element &element, void *target);
