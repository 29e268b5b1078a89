// What every scene shares: its key window, and the scenes by name.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace hk {

Scene::Scene() : window(openWindow()) {}

Scene::~Scene() { closeWindow(window); }

void Scene::show(id controller) {
    setRootViewController(window, controller);
    makeKey(window);
    turn();
}

long Scene::rowAt(double y) const { return static_cast<long>(std::floor(y / rowHeight())); }

std::unique_ptr<Scene> openScene(const std::string& name) {
    for (const SceneEntry& entry : scenes()) {
        if (name == entry.name) return entry.open();
    }
    return nullptr;
}

}  // namespace hk
