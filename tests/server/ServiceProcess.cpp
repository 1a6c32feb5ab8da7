#include "tests/server/ServiceProcess.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/net/LoopbackHttpsServer.h"

extern char** environ;

namespace scoretest {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Child::Child(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& env, bool mergeStderr) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    if (mergeStderr) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (!env.count(name)) environment.push_back(text);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) environment.push_back(name + "=" += value);
    std::vector<char*> argv;
    argv.reserve(arguments.size());
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size());
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    reader_ = std::thread([this] { readAll(); });
}

Child::~Child() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (output_ >= 0) ::close(output_);
}

void Child::readAll() {
    std::string pending;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(output_, buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<size_t>(got));
        std::lock_guard lock(mutex_);
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            lines_.push_back(pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    if (!pending.empty()) lines_.push_back(pending);
    closed_ = true;
    changed_.notify_all();
}

std::vector<std::string> Child::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string Child::waitForLine(const std::string& text, double maxSeconds) {
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(maxSeconds * 1000));
    while (true) {
        for (; seen_ < lines_.size(); ++seen_)
            if (lines_[seen_].find(text) != std::string::npos) return lines_[seen_++];
        if (closed_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (; seen_ < lines_.size(); ++seen_)
                if (lines_[seen_].find(text) != std::string::npos) return lines_[seen_++];
            return "";
        }
    }
}

void Child::signal(int number) {
    if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

Exit Child::wait(double maxSeconds) {
    Exit result;
    if (pid_ <= 0 || ended_) return result;
    auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (secondsSince(start) > maxSeconds) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended_ = true;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

long offsetFromNoon(long seconds) {
    constexpr long kDay = 24 * 3600;
    long now = static_cast<long>(std::time(nullptr));
    return now / kDay * kDay + kDay / 2 + seconds - now;
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/usr/sbin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

RedisServer::RedisServer(const std::vector<std::string>& extra) {
    std::string program = findProgram("redis-server");
    if (program.empty()) return;
    static int made = 0;
    dir_ = (std::filesystem::temp_directory_path() /
            ("scores-redis-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // A free port is picked before redis binds it, so a test running beside this one may take it
    // first: then redis exits at once and another port is tried.
    for (int attempt = 0; attempt < 5 && !child_; ++attempt) {
        port_ = testnet::closedLoopbackPort();
        std::vector<std::string> arguments = {program,        "--port",     std::to_string(port_),
                                              "--bind",       "127.0.0.1",  "--dir",
                                              dir_,           "--save",     "",
                                              "--appendonly", "yes",        "--appendfsync",
                                              "always",       "--loglevel", "notice"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>(arguments, std::map<std::string, std::string>{}, true);
        if (child_->waitForLine("Ready to accept connections", 10).empty()) child_.reset();
    }
}

RedisServer::~RedisServer() {
    child_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string serviceBinary() { return LB_SCORES_BINARY; }

Service::Service(const std::string& dataDir, const std::string& store, long clockOffsetSeconds,
                 const std::string& key, const std::vector<std::string>& extra,
                 const std::map<std::string, std::string>& env)
    : dataDir_(dataDir) {
    std::vector<std::string> arguments = {
        serviceBinary(), "--listen",       "127.0.0.1:0",
        "--data-dir",    dataDir,          "--store",
        store,           "--clock-offset", std::to_string(clockOffsetSeconds)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::map<std::string, std::string> environment = env;
    environment["LUCKBURROW_SCORE_KEY"] = key;
    child_ = std::make_unique<Child>(arguments, environment, true);
    std::string line = child_->waitForLine("listening on https://127.0.0.1:", 20);
    if (line.empty()) return;
    size_t colon = line.find(':', line.find("127.0.0.1"));
    port_ = std::atoi(line.c_str() + colon + 1);
}

Service::~Service() {
    if (!child_) return;
    child_->signal(SIGTERM);
    child_->wait();
}

std::unique_ptr<httplib::SSLClient> Service::client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    client->set_ca_cert_path(caFile().c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(10, 0);
    client->set_read_timeout(10, 0);
    return client;
}

}  // namespace scoretest
