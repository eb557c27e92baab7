// srcmeasure: the quality of a rate converter, read from what it made of test signals
// (scripts/bench.d/srcquality.sh has each converter convert the signals made here). It
// reads and writes 32-bit float WAV files with libsndfile and prints one line per figure.
//
//   srcmeasure make impulse|sweep RATE SECONDS OUT.wav
//       The test signals: an impulse of 0.5 in the middle of silence, or a linear sweep
//       from 0 to RATE / 2 at -6 dBFS.
//   srcmeasure response IN_RATE OUT.wav
//       OUT is the converter's answer to the impulse at IN_RATE: its spectrum is the
//       converter's frequency response. Prints the pass-band ripple up to 80 % of the lower
//       Nyquist and up to 20 kHz, the frequencies where the response is down 0.1 dB and
//       3 dB in % of the lower Nyquist, and upwards the most that passes between the
//       input's and the output's Nyquist (the stop band).
//   srcmeasure sweep IN_RATE SECONDS OUT.wav
//       OUT is the converter's answer to the sweep. Short-time spectra (Kaiser window, side
//       lobes below -150 dB) give, for each moment, what is not the sweep's own tone:
//       aliases (downwards), images (upwards) and noise. Prints the worst of it in the pass
//       band and, downwards, where the sweep lies beyond what the output can carry (its
//       alias), in dB below the sweep.
//   srcmeasure diff A.wav B.wav
//       Sample by sample, in 16-bit steps: the largest difference, the share of samples
//       that differ, and the difference's level in dB below full scale.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<std::vector<double>> data; // planar
};

Audio load(const char *path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path, SFM_READ, &info);
    if (!f) {
        std::fprintf(stderr, "srcmeasure: cannot read %s\n", path);
        std::exit(2);
    }
    Audio a;
    a.rate = info.samplerate;
    a.channels = info.channels;
    std::vector<double> inter(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_double(f, inter.data(), info.frames);
    sf_close(f);
    a.data.assign(size_t(a.channels), std::vector<double>(size_t(got)));
    for (sf_count_t k = 0; k < got; ++k)
        for (int c = 0; c < a.channels; ++c)
            a.data[size_t(c)][size_t(k)] = inter[size_t(k) * size_t(a.channels) + size_t(c)];
    return a;
}

using Complex = std::complex<double>;

void fft(std::vector<Complex> &x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double a = -2 * M_PI / double(len);
        const Complex w(std::cos(a), std::sin(a));
        for (size_t i = 0; i < n; i += len) {
            Complex wk(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex u = x[i + k], v = x[i + k + len / 2] * wk;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

double db(double power) { return 10 * std::log10(std::max(power, 1e-300)); }

int response(int inRate, const Audio &out)
{
    const std::vector<double> &y = out.data[0];
    size_t n = 1;
    while (n < y.size() * 2)
        n <<= 1;
    std::vector<Complex> x(n);
    for (size_t k = 0; k < y.size(); ++k)
        x[k] = y[k];
    fft(x);
    // An impulse of 0.5 (see make) carries 0.5 / IN_RATE; sampled at the output rate its
    // spectrum at 0 Hz is 0.5 x OUT_RATE / IN_RATE.
    const double norm = 0.5 * double(out.rate) / inRate;
    const double nyquist = std::min(inRate, out.rate) / 2.0;
    auto gainAt = [&](size_t bin) { return std::abs(x[bin]) / norm; };
    double lo = 1e9, hi = -1e9, lo80 = 1e9, hi80 = -1e9;
    double down01 = -1, down3 = -1;
    for (size_t bin = 1; bin < n / 2; ++bin) {
        const double f = double(bin) * out.rate / double(n);
        const double g = 20 * std::log10(std::max(gainAt(bin), 1e-30));
        if (f <= 20000 && f <= nyquist) {
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
        if (f <= 0.8 * nyquist) {
            lo80 = std::min(lo80, g);
            hi80 = std::max(hi80, g);
        }
        if (down01 < 0 && g < -0.1)
            down01 = f;
        if (down3 < 0 && g < -3)
            down3 = f;
    }
    // Upwards, what lies between the input's Nyquist and the output's is the stop band.
    double stop = -1e9;
    for (size_t bin = 1; bin < n / 2 && inRate < out.rate; ++bin) {
        const double f = double(bin) * out.rate / double(n);
        if (f >= inRate / 2.0 && f <= out.rate / 2.0)
            stop = std::max(stop, 20 * std::log10(std::max(gainAt(bin), 1e-30)));
    }
    std::printf("passband_ripple_to_80pct_db %.4f\n", hi80 - lo80);
    std::printf("passband_ripple_to_20k_db %.4f\n", hi - lo);
    if (inRate < out.rate)
        std::printf("stopband_from_input_nyquist_db %.1f\n", stop);
    std::printf("minus_0.1db_at_pct_nyquist %.1f\n", 100 * down01 / nyquist);
    std::printf("minus_3db_at_pct_nyquist %.1f\n", 100 * down3 / nyquist);
    return 0;
}

// Kaiser window; beta 20 keeps its side lobes below what the converters leave.
std::vector<double> kaiser(size_t n, double beta)
{
    auto i0 = [](double v) {
        double sum = 1, term = 1;
        for (int k = 1; k < 200; ++k) {
            term *= (v / (2 * k)) * (v / (2 * k));
            sum += term;
            if (term < 1e-20 * sum)
                break;
        }
        return sum;
    };
    std::vector<double> w(n);
    for (size_t k = 0; k < n; ++k) {
        const double r = 2.0 * double(k) / double(n - 1) - 1.0;
        w[k] = i0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0(beta);
    }
    return w;
}

int sweep(int inRate, double seconds, const Audio &out)
{
    const std::vector<double> &y = out.data[0];
    constexpr size_t N = 4096;
    const std::vector<double> w = kaiser(N, 20);
    const double binHz = double(out.rate) / N;
    const double outNyquist = out.rate / 2.0, inNyquist = inRate / 2.0;
    const double passEdge = 0.9 * std::min(outNyquist, inNyquist);
    // Bins either side of the tone's own: the window's main lobe and the sweep's travel
    // during one window.
    const double travel = inNyquist / seconds * (double(N) / out.rate);
    const int guard = int(std::ceil(8 + travel / binHz));
    double reference = 0;
    double worstPass = -1e9, worstStop = -1e9;
    std::vector<Complex> x(N);
    std::vector<double> spur, own;
    for (size_t start = N; start + 2 * N < y.size(); start += N / 4) {
        const double t = (double(start) + N / 2.0) / out.rate;
        const double f = inNyquist * t / seconds;
        for (size_t k = 0; k < N; ++k)
            x[k] = y[start + k] * w[k];
        fft(x);
        const long toneBin = std::lround(f / binHz);
        double inTone = 0, outside = 0;
        for (size_t bin = 1; bin < N / 2; ++bin) {
            const double p = std::norm(x[bin]);
            if (std::labs(long(bin) - toneBin) <= guard && f < outNyquist)
                inTone += p;
            else if (bin > size_t(guard)) // leave the lowest bins: the window's leak of 0 Hz
                outside += p;
        }
        if (f > 1000 && f < 0.5 * passEdge && reference == 0)
            reference = inTone + outside;
        if (reference == 0)
            continue;
        const double level = db(outside / reference);
        if (f > 1000 && f < passEdge)
            worstPass = std::max(worstPass, level);
        // Beyond what the output carries, all that is left is the sweep's alias. (Upwards,
        // the images of the band's tones show among the pass band's spurious tones.)
        if (f > outNyquist + 2 * guard * binHz)
            worstStop = std::max(worstStop, level);
    }
    std::printf("passband_spurious_db %.1f\n", worstPass);
    if (inNyquist > outNyquist)
        std::printf("stopband_alias_db %.1f\n", worstStop);
    return 0;
}

int make(const std::string &kind, int rate, double seconds, const char *path)
{
    const size_t n = size_t(rate * seconds);
    std::vector<float> x(n, 0.0f);
    if (kind == "impulse") {
        x[n / 2] = 0.5f;
    } else {
        // Phase of a linear sweep from 0 to rate / 2 over `seconds`, exact in double.
        const double rise = rate / 2.0 / seconds;
        for (size_t k = 0; k < n; ++k) {
            const double t = double(k) / rate;
            x[k] = float(0.5 * std::sin(2 * M_PI * (0.5 * rise * t * t)));
        }
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *f = sf_open(path, SFM_WRITE, &info);
    if (!f || sf_writef_float(f, x.data(), sf_count_t(n)) != sf_count_t(n)) {
        std::fprintf(stderr, "srcmeasure: cannot write %s\n", path);
        return 2;
    }
    sf_close(f);
    return 0;
}

int diff(const Audio &a, const Audio &b)
{
    const size_t n = std::min(a.data[0].size(), b.data[0].size());
    const int channels = std::min(a.channels, b.channels);
    double worst = 0, sum = 0;
    size_t differing = 0;
    for (int c = 0; c < channels; ++c)
        for (size_t k = 0; k < n; ++k) {
            const double d = std::fabs(a.data[size_t(c)][k] - b.data[size_t(c)][k]) * 32768.0;
            worst = std::max(worst, d);
            sum += d * d;
            differing += d > 1e-6;
        }
    const double samples = double(n) * channels;
    std::printf("frames %zu %zu\n", a.data[0].size(), b.data[0].size());
    std::printf("largest_difference_16bit_steps %.3f\n", worst);
    std::printf("differing_pct %.3f\n", 100.0 * double(differing) / std::max(samples, 1.0));
    std::printf("difference_dbfs %.1f\n", db(sum / std::max(samples, 1.0) / (32768.0 * 32768.0)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "response" && argc == 4)
        return response(std::atoi(argv[2]), load(argv[3]));
    if (what == "sweep" && argc == 5)
        return sweep(std::atoi(argv[2]), std::atof(argv[3]), load(argv[4]));
    if (what == "make" && argc == 6)
        return make(argv[2], std::atoi(argv[3]), std::atof(argv[4]), argv[5]);
    if (what == "diff" && argc == 4)
        return diff(load(argv[2]), load(argv[3]));
    std::fprintf(stderr, "usage: srcmeasure response IN_RATE OUT.wav | sweep IN_RATE SECONDS OUT.wav | make "
                         "impulse|sweep RATE SECONDS OUT.wav | diff A.wav B.wav\n");
    return 2;
}
