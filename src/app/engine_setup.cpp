#include "app/engine_setup.h"

#include "platform/anim/anim_module.h"
#include "input/desktop_controls.h"
#include "platform/core/world.h"
#include "platform/audio/audio_module.h"
#include "platform/input/collider_pointer.h"
#include "platform/input/input_module.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics_module.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/event_system.h"

namespace lf {

void InstallModules(World& world) {
    world.AddModule<PhysicsModule>(world);
    NavModule::For(world);
    InputModule::For(world);
    EventSystem::For(world);
    TweenModule::For(world);
    DesktopControls::For(world);  // after the input modules: it reads the keys they applied
    AnimModule::For(world);
    ColliderPointer::For(world);  // made now, not by the first press that misses the UI
}

}  // namespace lf
