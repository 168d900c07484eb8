#pragma once
// The game's trigonometry, with one result on every build. The C library's sin, cos and atan2
// differ between builds (glibc and musl round some values the other way, and a compiler may fold
// a call with a constant argument at build time), and an aim one bit apart is another game. These
// use only IEEE 754's exactly rounded operations (+, -, *, /, sqrt) in double, in a fixed order,
// so every build gives the same bits; the float forms are the double result rounded once, which
// is the correctly rounded value for all but a handful of arguments.
//
// Angles are radians. Accuracy: a few units in the last place of a double for |x| up to 1e6 (the
// reduction by pi/2 is the two-part one of fdlibm); beyond that the results stay deterministic
// but lose digits, which no game value needs. NaN and infinities give NaN (atan2 follows IEEE 754
// for infinities and signed zeros).
//
// Header only: the physics world, which links nothing of the engine, turns its boxes with it.
#include <cmath>
#include <cstdint>

namespace zb {

// 1/n! for n = 0 .. 18, each the double nearest (18! = 6402373705728000 is below 2^53, so every
// factorial is exact and each quotient is rounded once), worked out at build time.
struct TrigInverseFactorials {
    double v[19] = {};
    constexpr TrigInverseFactorials()
    {
        double f = 1;
        for (int n = 0; n < 19; ++n) {
            if (n > 1) f *= n;
            v[n] = 1 / f;
        }
    }
};
inline constexpr TrigInverseFactorials TRIG_INV_FACT{};

class Trig {
public:
    static constexpr double PI = 3.14159265358979323846;

    static void SinCos(double x, double& s, double& c)
    {
        if (!(x - x == 0)) {  // NaN or an infinity
            s = c = x - x;
            return;
        }
        if (x == 0) {  // keeps the sign of a zero
            s = x, c = 1;
            return;
        }
        // x = k * pi/2 + r with |r| <= pi/4, r from pi/2 in two parts so that k * PIO2_HI is exact.
        constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;
        constexpr double PIO2_HI = 1.57079632673412561417e+00;  // the first 33 bits of pi/2
        constexpr double PIO2_LO = 6.07710050650619224932e-11;  // pi/2 - PIO2_HI
        constexpr double BIG = 4.0e15;                          // k beyond this has no fraction to round
        double kd = x * TWO_OVER_PI;
        kd = kd > BIG ? BIG : kd < -BIG ? -BIG : kd;
        const int64_t k = static_cast<int64_t>(kd < 0 ? kd - 0.5 : kd + 0.5);
        const double kf = static_cast<double>(k);
        const double r = (x - kf * PIO2_HI) - kf * PIO2_LO;
        const double sr = SinKernel(r), cr = CosKernel(r);
        switch (static_cast<int>(k & 3)) {
            case 0:
                s = sr, c = cr;
                break;
            case 1:
                s = cr, c = -sr;
                break;
            case 2:
                s = -sr, c = -cr;
                break;
            default:
                s = -cr, c = sr;
                break;
        }
    }
    static double Sin(double x)
    {
        double s, c;
        SinCos(x, s, c);
        return s;
    }
    static double Cos(double x)
    {
        double s, c;
        SinCos(x, s, c);
        return c;
    }
    static float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
    static float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
    static void SinCos(float x, float& s, float& c)
    {
        double sd, cd;
        SinCos(static_cast<double>(x), sd, cd);
        s = static_cast<float>(sd);
        c = static_cast<float>(cd);
    }

    // The angle of (x, y) from the positive x axis, in [-pi, pi].
    static double Atan2(double y, double x)
    {
        if (y != y || x != x) return x + y;
        const double ax = std::fabs(x), ay = std::fabs(y);
        double a;
        if (ay == 0) {
            a = std::signbit(x) ? PI : 0;
        } else if (ax == INFINITY && ay == INFINITY) {
            a = x > 0 ? PI / 4 : 3 * PI / 4;
        } else if (ax == INFINITY) {
            a = x > 0 ? 0 : PI;
        } else if (ay == INFINITY || ax == 0) {
            a = PI / 2;
        } else {
            // The octant's angle from the ratio below 1, then unfolded.
            a = ay > ax ? PI / 2 - AtanUnit(ax / ay) : AtanUnit(ay / ax);
            if (x < 0) a = PI - a;
        }
        return std::signbit(y) ? -a : a;
    }
    static float Atan2(float y, float x)
    {
        return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    // For x in [-1, 1]; NaN outside.
    static double Asin(double x)
    {
        if (!(x >= -1 && x <= 1)) return (x - x) / (x - x);
        return Atan2(x, std::sqrt((1 - x) * (1 + x)));
    }

private:
    // Taylor series to the term below a double's last place for |r| <= pi/4, by Horner in r^2.
    static double SinKernel(double r)
    {
        const double z = r * r;
        double p = 0;
        for (int n = 17; n >= 3; n -= 2) p = TRIG_INV_FACT.v[n] - z * p;
        return r - r * z * p;
    }
    static double CosKernel(double r)
    {
        const double z = r * r;
        double p = 0;
        for (int n = 18; n >= 2; n -= 2) p = TRIG_INV_FACT.v[n] - z * p;
        return 1 - z * p;
    }
    // atan(t) for t in [0, 1]. Above tan(pi/12) it is pi/6 + atan(u) with
    // u = (t sqrt3 - 1) / (t + sqrt3), so |u| <= tan(pi/12) and the odd series converges by a
    // factor of u^2 < 0.072 a term.
    static double AtanUnit(double t)
    {
        constexpr double TAN_PI_12 = 2.67949192431122706e-01;
        constexpr double SQRT3 = 1.73205080756887729e+00;
        double base = 0;
        if (t > TAN_PI_12) {
            t = (t * SQRT3 - 1) / (t + SQRT3);
            base = PI / 6;
        }
        const double z = t * t;
        // 1/n for the odd n up to 31, as the build rounds them.
        constexpr double INV_ODD[16] = {1.0 / 1,  1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13, 1.0 / 15,
                                        1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25, 1.0 / 27, 1.0 / 29, 1.0 / 31};
        double p = 0;
        for (int i = 15; i >= 0; --i) p = INV_ODD[i] - z * p;
        return base + t * p;
    }
};

}  // namespace zb
