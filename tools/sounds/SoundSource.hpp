#pragma once
// The text a sound is made from: one directive per line; '#' at the start of a line or after a
// space starts a comment (so that the note name F#4 is not one).
//
//   rate 44100                      samples per second of the WAV: 44100 or 22050 (default 44100)
//   gain 0.8                        master gain on the mix, (0, 1] (default 1)
//   tone WAVE key=value ...         an oscillator voice; WAVE is sine, triangle, square or saw
//   noise key=value ...             a white-noise voice, shaped by filters
//   phrase NAME ... end             the voices between (tones, noises, plays) kept as NAME, not sounded
//   play NAME at=S shift=N gain=G   NAME's voices sounded S seconds later (default 0), N semitones
//                                   higher ([-24, 24], default 0), at G times their gain ((0, 1],
//                                   default 1): a piece says once what it repeats with variation
//
// Voice keys (seconds, hertz, linear gain):
//   at=S        start time, [0, 150] (default 0)
//   dur=S       length, (0, 150] (required); a voice ends by 150 s
//   attack=S    linear rise to full level (default 0.001, so a voice never starts with a click)
//   decay=S     time constant of the exponential fall after the attack; 0 keeps full level (default 0)
//   release=S   linear fade over the last S seconds (default 0.004, so a voice never ends with a click)
//   gain=G      [0, 1] (default 0.5)
//   tone only:  freq=F (required) and to=F (end of a sweep, default freq); F is hertz or a note
//               name such as A4, C#5 or Eb3. sweep=exp|lin (default exp: equal pitch steps).
//   noise only: lowpass=F and lowpass_to=F (a sweeping 12 dB/octave low-pass; default open),
//               highpass=F (6 dB/octave), seed=N (which noise, so that a build is repeatable).
//
// Nothing is guessed: an unknown word, a repeated key, a value out of range or a number with
// trailing text is an error naming the file and the line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zbtools {

enum class VoiceKind { TONE, NOISE };
enum class Wave { SINE, TRIANGLE, SQUARE, SAW };
enum class Sweep { EXPONENTIAL, LINEAR };

struct Voice {
    VoiceKind kind = VoiceKind::TONE;
    Wave wave = Wave::SINE;
    double at = 0;
    double duration = 0;
    double attack = 0.001;
    double decay = 0;
    double release = 0.004;
    double gain = 0.5;
    double frequency = 0;     // hertz at the start of the voice
    double frequencyEnd = 0;  // hertz at its end
    Sweep sweep = Sweep::EXPONENTIAL;
    double lowpass = 0;  // 0: no low-pass
    double lowpassEnd = 0;
    double highpass = 0;  // 0: no high-pass
    uint32_t seed = 1;
    int line = 0;  // where it was written, for messages about it
};

struct SoundSource {
    int rate = 44100;
    double gain = 1;
    std::vector<Voice> voices;
};

}  // namespace zbtools
