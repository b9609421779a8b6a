/*
 * Each module is looked up before it is added, so calling this again on the same world leaves the
 * existing ones in place.
 */
#include "platform/ui/ui_modules.h"

#include "platform/core/world.h"
#include "platform/input/input_module.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/event_system.h"

namespace lf {

void InstallUIModules(World& world) {
    if (!world.GetModule<InputModule>()) world.AddModule<InputModule>(world);
    if (!world.GetModule<EventSystem>()) world.AddModule<EventSystem>(world);
    if (!world.GetModule<TweenModule>()) world.AddModule<TweenModule>(world);
}

}  // namespace lf
