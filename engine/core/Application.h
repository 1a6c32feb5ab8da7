#pragma once
// The application base: the game derives from it and receives the three life-cycle events.
// Hosts create the one application, call run() once (launch), and forward background and
// foreground events; the host's loop steps the director.

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application that exists now, or nullptr.
    static Application* shared();

    /// Launch: set up the director and run the first scene. false: the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// Delivers the launch event; returns 0 on success, 1 when the launch failed. Once only.
    int run();
    bool hasLaunched() const { return launched_; }

  private:
    bool launched_ = false;
};

}  // namespace engine
