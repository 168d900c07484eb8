#pragma once
// How many fixed steps a frame runs. Pure, so it can be table-tested: scaled frame time in,
// whole steps out, the remainder kept in the accumulator for the next frame.
namespace zb {

struct FixedStepPlan {
    int steps = 0;
    double accumulator = 0;
};

// A tiny tolerance absorbs float noise, so 3 x (1/60) s of scaled time at time scale 3 gives
// exactly the 2-or-3 pattern rather than drifting a step late.
FixedStepPlan PlanFixedSteps(double accumulator, double scaledFrameTime, double fixedStep, int maxSteps = 8);

}  // namespace zb
