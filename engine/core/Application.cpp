/*
 * Tracks the newest application for shared() and delivers the launch event at most once.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() {
    if (current != nullptr) log("Application: a second application replaces the first");
    current = this;
}

Application::~Application() {
    // An application that was replaced must not clear the pointer to its successor.
    if (current == this) current = nullptr;
}

Application* Application::shared() { return current; }

int Application::run() {
    if (launched_) return 0;
    // Set before launching, so a failed launch is not retried: later calls return 0.
    launched_ = true;
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace engine
