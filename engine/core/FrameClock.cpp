/*
 * Spends a frame's scaled time in whole fixed steps and hands the remainder back for the next
 * frame.
 */
#include "engine/core/FrameClock.hpp"

namespace zb {

FixedStepPlan PlanFixedSteps(double accumulator, double scaledFrameTime, double fixedStep, int maxSteps)
{
    constexpr double EPS = 1e-9;
    FixedStepPlan plan;
    if (fixedStep <= 0) return plan;
    plan.accumulator = accumulator + (scaledFrameTime > 0 ? scaledFrameTime : 0);
    while (plan.accumulator + EPS >= fixedStep && plan.steps < maxSteps) {
        plan.accumulator -= fixedStep;
        ++plan.steps;
    }
    // With a step of 0.02 and 0.5 s to spend, 8 steps leave 0.34, which is dropped.
    if (plan.steps == maxSteps && plan.accumulator > fixedStep) plan.accumulator = 0;  // drop a backlog
    if (plan.accumulator < 0) plan.accumulator = 0;
    return plan;
}

}  // namespace zb
