/*
 * Decides from the file's bytes alone whether a shared object exports a plug-in entry function.
 * The file is mapped, its identification bytes fix word width and byte order, and the section
 * table leads to the dynamic symbols and their string table. Ranges are checked with has() before
 * u() reads inside them, since u() itself checks nothing. Damaged structures give NotElf, while a
 * missing section table gives HasEntryPoint so that the library is not ruled out.
 */
#include "VST/host/ElfExports.h"

#include <QFile>
#include <cstring>
#include <elf.h>

namespace {

// Bounds-checked reads of the mapped file in the file's own byte order.
class ElfView {
public:
    ElfView(const uchar *data, qint64 size, bool bigEndian) : _d(data), _n(quint64(size)), _be(bigEndian) {}
    // Subtracting instead of adding off and len avoids wrap-around with huge values. With 100
    // bytes, off 90 and len 20, the test is 20 <= 10 and fails.
    bool has(quint64 off, quint64 len) const { return off <= _n && len <= _n - off; }
    quint64 u(quint64 off, int bytes) const
    {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint64 b = _d[off + quint64(i)];
            // The bytes 01 02 give 0x0102 in big-endian order and 0x0201 in little-endian order,
            // whatever the machine running this uses.
            v |= _be ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
        }
        return v;
    }
    // The zero-terminated name at off inside [tabOff, tabOff+tabLen), or null.
    const char *str(quint64 tabOff, quint64 tabLen, quint64 off) const
    {
        if (off >= tabLen || !has(tabOff, tabLen))
            return nullptr;
        const auto *s = reinterpret_cast<const char *>(_d + tabOff + off);
        // The search stops at the table's end, so an unterminated last name yields null instead of
        // running on.
        return std::memchr(s, 0, size_t(tabLen - off)) ? s : nullptr;
    }

private:
    const uchar *_d;
    quint64 _n;
    bool _be;
};

} // namespace

ElfEntry vstEntryOf(const QString &path)
{
    QFile file(path);
    // The size test makes the identification bytes readable before any ElfView exists. The mapping
    // lives as long as file does, so pointers into it must not leave this function.
    if (!file.open(QIODevice::ReadOnly) || file.size() < EI_NIDENT)
        return ElfEntry::NotElf;
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
    if (!data)
        return ElfEntry::NotElf;
    if (std::memcmp(data, ELFMAG, SELFMAG) != 0)
        return ElfEntry::NotElf;
    const bool is64 = data[EI_CLASS] == ELFCLASS64;
    if (!is64 && data[EI_CLASS] != ELFCLASS32)
        return ElfEntry::NotElf;
    if (data[EI_DATA] != ELFDATA2LSB && data[EI_DATA] != ELFDATA2MSB)
        return ElfEntry::NotElf;
    const ElfView v(data, size, data[EI_DATA] == ELFDATA2MSB);
    const int w = is64 ? 8 : 4; // width of addresses and offsets
    const quint64 ehsize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    if (!v.has(0, ehsize))
        return ElfEntry::NotElf;
    if (v.u(16, 2) != ET_DYN)
        return ElfEntry::NotElf;
    const quint64 shoff = v.u(is64 ? 40 : 32, w);
    const quint64 shentsize = v.u(is64 ? 58 : 46, 2);
    const quint64 shnum = v.u(is64 ? 60 : 48, 2);
    const quint64 shMin = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    if (shoff == 0 || shnum == 0)
        return ElfEntry::HasEntryPoint; // no section table: only loading can tell
    // Both factors are 16-bit fields, so the product cannot overflow. Larger entries than the
    // known layout are accepted, because shentsize is used as the stride.
    if (shentsize < shMin || !v.has(shoff, shnum * shentsize))
        return ElfEntry::NotElf;

    struct Section {
        quint64 type, offset, size, link, entsize;
    };
    auto section = [&](quint64 i) {
        // Callers keep i below shnum. With shoff 1000 and 64-byte entries, section 2 starts at
        // 1128 and its 64-bit size field is read at 1160.
        const quint64 s = shoff + i * shentsize;
        if (is64)
            return Section{v.u(s + 4, 4), v.u(s + 24, 8), v.u(s + 32, 8), v.u(s + 40, 4), v.u(s + 56, 8)};
        return Section{v.u(s + 4, 4), v.u(s + 16, 4), v.u(s + 20, 4), v.u(s + 24, 4), v.u(s + 36, 4)};
    };
    const quint64 symMin = is64 ? sizeof(Elf64_Sym) : sizeof(Elf32_Sym);
    for (quint64 i = 0; i < shnum; ++i) {
        const Section sym = section(i);
        if (sym.type != SHT_DYNSYM)
            continue;
        // The entry size test also prevents a division by zero below and keeps the field reads
        // inside each entry.
        if (sym.entsize < symMin || sym.link >= shnum || !v.has(sym.offset, sym.size))
            return ElfEntry::NotElf;
        const Section strtab = section(sym.link);
        if (!v.has(strtab.offset, strtab.size))
            return ElfEntry::NotElf;
        // Symbol 0 is the reserved undefined entry. The division drops an incomplete entry at the
        // end.
        for (quint64 k = 1; k < sym.size / sym.entsize; ++k) {
            const quint64 s = sym.offset + k * sym.entsize;
            const quint64 name = v.u(s, 4);
            const quint64 info = v.u(s + (is64 ? 4 : 12), 1);
            const quint64 shndx = v.u(s + (is64 ? 6 : 14), 2);
            // An info byte of 0x12 splits into binding 1 (global) and type 2 (function). Undefined
            // symbols are imports, so a library that merely calls such a function does not count.
            const quint64 bind = info >> 4, type = info & 0xf;
            if (shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) || type != STT_FUNC)
                continue;
            const char *n = v.str(strtab.offset, strtab.size, name);
            if (n && (std::strcmp(n, "VSTPluginMain") == 0 || std::strcmp(n, "main") == 0))
                return ElfEntry::HasEntryPoint;
        }
    }
    // Also reached when the file has sections but no dynamic symbol table.
    return ElfEntry::NoEntryPoint;
}
