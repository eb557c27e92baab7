#pragma once
// Flush-to-zero and denormals-are-zero for the scope of one audio callback or render pass.
// A feedback filter decaying into silence (our anti-alias filter, most reverbs and
// equalisers of plug-ins) reaches subnormal numbers, which x86 processors compute through a
// micro-code assist at many times the usual cost: a quiet passage can then overrun the
// callback that a loud one fits into. Below the threshold of 24-bit audio by hundreds of
// decibels, nothing audible is lost.
//
// The previous mode comes back when the scope ends, so a thread that also does other work
// (the GUI thread rendering an effect tail, a test pumping the null device) keeps its own.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

class DenormalGuard {
public:
    DenormalGuard() noexcept
    {
#if defined(__SSE__) || defined(__x86_64__)
        _saved = _mm_getcsr();
        // Bit 15: flush results to zero; bit 6: read subnormal operands as zero.
        _mm_setcsr(_saved | 0x8040u);
#elif defined(__aarch64__)
        unsigned long fpcr;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
        _saved = fpcr;
        __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | (1ul << 24))); // FZ
#endif
    }
    ~DenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(_saved);
#elif defined(__aarch64__)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(_saved));
#endif
    }
    DenormalGuard(const DenormalGuard &) = delete;
    DenormalGuard &operator=(const DenormalGuard &) = delete;

    // True when subnormal results are flushed on this thread now.
    static bool active() noexcept
    {
#if defined(__SSE__) || defined(__x86_64__)
        return (_mm_getcsr() & 0x8040u) == 0x8040u;
#elif defined(__aarch64__)
        unsigned long fpcr;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
        return (fpcr & (1ul << 24)) != 0;
#else
        return false;
#endif
    }

private:
#if defined(__aarch64__)
    unsigned long _saved = 0;
#else
    unsigned int _saved = 0;
#endif
};
