/*
 * Ends a windowless frame by running just the engine's GUI pass.
 */
#include "engine/core/Backend.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

void HeadlessBackend::Present(Engine& engine) { engine.RunOnGUI(); }

}  // namespace zb
