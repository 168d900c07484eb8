/*
 * Renders each voice of a sound into one shared mix of doubles, then scales the mix and rounds it
 * to 16-bit samples. LengthInSamples sizes the mix, and RenderVoice adds to it sample by sample:
 * an oscillator or filtered noise, times the voice gain and the envelope. The mix may pass full
 * scale while voices are being added; Render tests the peak only at the end, after the master
 * gain.
 */
#include "SoundRenderer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace zbtools {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// Smooths the jump of a square or saw wave over one sample, so high notes do not alias into
// a buzz. phase and step are in cycles.
double PolyBlep(double phase, double step)
{
    // Just after the jump the correction climbs from -1 to 0, and just before it from 0 to 1. A
    // saw at phase 0 thus gives -1 - (-1) = 0, the middle of its jump.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

double Oscillator(Wave wave, double phase, double step)
{
    switch (wave) {
        case Wave::SINE:
            return std::sin(TWO_PI * phase);
        case Wave::TRIANGLE:
            return 1 - 4 * std::abs(phase - 0.5);
        case Wave::SQUARE: {
            // The square also falls at half a cycle, so the second correction uses the phase moved
            // by 0.5 and wrapped into [0, 1).
            double shifted = phase + 0.5 >= 1 ? phase - 0.5 : phase + 0.5;
            return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(shifted, step);
        }
        case Wave::SAW:
            return 2 * phase - 1 - PolyBlep(phase, step);
    }
    return 0;
}

// Level of a voice at t seconds after its start.
double Envelope(const Voice& v, double t)
{
    double level = 1;
    if (v.attack > 0 && t < v.attack)
        level = t / v.attack;
    else if (v.decay > 0)
        level = std::exp(-(t - v.attack) / v.decay);
    // The fade multiplies whatever the attack and decay gave. With duration 1 and release 0.2, t =
    // 0.9 halves the level. The max keeps rounding at the very end from turning it negative.
    if (v.release > 0 && t > v.duration - v.release) level *= std::max(0.0, (v.duration - t) / v.release);
    return level;
}

// Position 0..1 through the voice -> value between a and b.
double Glide(double a, double b, double u, Sweep sweep)
{
    if (sweep == Sweep::LINEAR || a == b) return a + (b - a) * u;
    // Equal steps in u multiply the value by equal ratios: halfway from 220 to 880 this gives 440,
    // where the linear sweep gives 550. Both ends must be above zero.
    return a * std::pow(b / a, u);
}

// Small, fast and the same everywhere (std's distributions are not).
class NoiseGenerator {
public:
    explicit NoiseGenerator(uint32_t seed) : m_state(seed * 2654435769u + 0x9E3779B9u)
    {
        // The shifts and XORs in Next would keep a zero state at zero for good. Seed 4294967295 is
        // the one that lands there.
        if (m_state == 0) m_state = 1;
    }
    double Next()
    {  // uniform in [-1, 1)
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state / 2147483648.0 - 1;
    }

private:
    uint32_t m_state;
};

void RenderVoice(const Voice& v, int rate, std::vector<double>& mix)
{
    const double dt = 1.0 / rate;
    // The start and the count are rounded exactly as in LengthInSamples; if the two differ, the
    // end of a voice is cut off or the mix gets a silent tail.
    const size_t first = static_cast<size_t>(std::llround(v.at * rate));
    const size_t count = static_cast<size_t>(std::ceil(v.duration * rate));
    double phase = 0;
    NoiseGenerator noise(v.seed);
    double lowA = 0, lowB = 0, highY = 0, highX = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        double t = i * dt;
        double u = t / v.duration;
        double sample = 0;
        if (v.kind == VoiceKind::TONE) {
            double step = Glide(v.frequency, v.frequencyEnd, u, v.sweep) * dt;
            sample = Oscillator(v.wave, phase, step);
            // The phase is accumulated rather than computed from t, so the wave stays continuous
            // while the frequency glides. Only its fraction is kept, as Oscillator expects.
            phase += step;
            phase -= std::floor(phase);
        } else {
            double x = noise.Next();
            if (v.highpass > 0) {
                double rc = 1 / (TWO_PI * v.highpass);
                double a = rc / (rc + dt);
                // A one-pole high-pass: it passes on changes of the input and lets a steady level
                // die away.
                highY = a * (highY + x - highX);
                highX = x;
                x = highY;
            }
            if (v.lowpass > 0) {
                double rc = 1 / (TWO_PI * Glide(v.lowpass, v.lowpassEnd, u, Sweep::EXPONENTIAL));
                double a = dt / (rc + dt);
                // Two equal one-pole stages in a row give the 12 dB per octave. The coefficient is
                // worked out for each sample because the cutoff may glide; at 1000 Hz and 44100
                // samples per second it is about 0.125.
                lowA += a * (x - lowA);
                lowB += a * (lowA - lowB);
                x = lowB;
            }
            sample = x;
        }
        mix[first + i] += sample * v.gain * Envelope(v, t);
    }
}

std::string Num(double value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

size_t SoundRenderer::LengthInSamples(const SoundSource& source)
{
    size_t length = 0;
    for (const Voice& v : source.voices) {
        size_t end = static_cast<size_t>(std::llround(v.at * source.rate)) +
                     static_cast<size_t>(std::ceil(v.duration * source.rate));
        length = std::max(length, end);
    }
    return length;
}

std::optional<std::vector<int16_t>> SoundRenderer::Render(const SoundSource& source)
{
    m_error.clear();
    std::vector<double> mix(LengthInSamples(source), 0.0);
    for (const Voice& v : source.voices) RenderVoice(v, source.rate, mix);

    size_t loudest = 0;
    // The strict comparison keeps the earliest of equal peaks, so the message names the first.
    for (size_t i = 0; i < mix.size(); ++i)
        if (std::abs(mix[i]) > std::abs(mix[loudest])) loudest = i;
    double peak = mix.empty() ? 0 : std::abs(mix[loudest]) * source.gain;
    // A mix that reaches 1.5 with a master gain of 0.6 peaks at 0.9 and passes.
    if (peak > 1) {
        m_error = "the mix peaks at " + Num(peak) + " of full scale at " +
                  Num(static_cast<double>(loudest) / source.rate) + " s and would clip; lower the gains";
        return std::nullopt;
    }
    std::vector<int16_t> samples(mix.size());
    // The peak is at most 1, so the results stay within -32767 to 32767 and the cast cannot
    // overflow. For example, 0.5 at gain 0.8 becomes 13107.
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(mix[i] * source.gain * 32767));
    return samples;
}

}  // namespace zbtools
