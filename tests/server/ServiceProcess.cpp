/*
 * Runs real programs as child processes for tests: a single redis, a six-node redis cluster and
 * the score service. Child is the base of it all: it spawns a program with its output on a pipe,
 * and a reader thread turns that output into lines which waitForLine searches. The servers build
 * on this by taking a certain log line as the sign that the program is ready, and the cluster also
 * asks its nodes for their state through short redis-cli runs. Teardown stops the processes before
 * their redis folders are deleted.
 */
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
#include <fstream>
#include <sstream>
#include <thread>

#include "server/tls/SelfSignedCertificate.h"
#include "tests/support/net/LoopbackHttpsServer.h"

// POSIX leaves it to the program to declare this variable. The constructor below copies the
// inherited environment from it.
extern char** environ;

namespace scoretest {

namespace {

// The steady clock keeps time limits right even if the system time is changed during a test.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Spawns arguments[0], which must be a path because posix_spawn does not search PATH. Entries in
// env replace inherited variables of the same name, and an entry with an empty value removes the
// variable. For example, {"A", ""} drops an inherited A=1 in the first loop and adds nothing back
// in the second.
Child::Child(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& env, bool mergeStderr) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of other programs spawned meanwhile. A stray copy of
    // the write end would hold back end of file and leave the reader thread blocked. The dup2
    // actions give the child its own copies as descriptors 1 and 2, without that flag.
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
    // These pointers refer into the strings of environment, so that vector must not change from
    // here until the spawn has returned.
    std::vector<char*> envp;
    envp.reserve(environment.size());
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // After a failed spawn the code still goes on: closing the write end below gives the reader
    // end of file at once, so waitForLine returns an empty string instead of waiting out its
    // limit.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    reader_ = std::thread([this] { readAll(); });
}

// The order matters. The reader stops only at end of file, which needs the child's end of the pipe
// closed, so the child is killed before the join. The descriptor is closed last because the reader
// uses it until then.
Child::~Child() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (output_ >= 0) ::close(output_);
}

// Runs on the reader thread until end of file or a read error. A read can stop in the middle of a
// line, so the rest stays in pending: "ab\ncd" stores "ab" and keeps "cd" for the next read. The
// lock is taken only after read returns, so a silent child does not block callers of lines().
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
    // A last line without a newline still counts as a line.
    if (!pending.empty()) lines_.push_back(pending);
    closed_ = true;
    changed_.notify_all();
}

std::vector<std::string> Child::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Returns the next line containing text, or an empty string on timeout or when the output has
// ended. The search goes on from seen_, so lines passed over are not looked at again: with "a",
// "b", "c", waiting for "b" moves seen_ to 2, and a later wait for "a" finds nothing. Calls must
// therefore follow the order of the output.
std::string Child::waitForLine(const std::string& text, double maxSeconds) {
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(maxSeconds * 1000));
    while (true) {
        for (; seen_ < lines_.size(); ++seen_)
            if (lines_[seen_].find(text) != std::string::npos) return lines_[seen_++];
        if (closed_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Lines may have arrived just as the wait timed out, so they get one more look under
            // the lock.
            for (; seen_ < lines_.size(); ++seen_)
                if (lines_[seen_].find(text) != std::string::npos) return lines_[seen_++];
            return "";
        }
    }
}

void Child::signal(int number) {
    // Once the child has been reaped its pid may belong to another process, so ended_ blocks any
    // further signal.
    if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

// Polls every 5 ms until the child ends, and kills it with SIGKILL past the limit. A child ended
// by a signal gives exited false and code -1. A second call, or one without a child, returns a
// default Exit.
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

// Clears whatever is left at the path but does not create the folder. The process id keeps
// parallel test processes apart, while two objects with the same name in one process share a path.
TempDir::TempDir(const std::string& name)
    : path_((std::filesystem::temp_directory_path() /
             ("scores-" + name + "-" + std::to_string(::getpid())))
                .string()) {
    std::filesystem::remove_all(path_);
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

// Gives the clock offset that moves now to today's noon in UTC plus the given seconds. With now =
// 100000 and seconds = 60, midnight is 86400 and noon 129600, so the result is 29660, and 100000 +
// 29660 is 129660.
long offsetFromNoon(long seconds) {
    constexpr long kDay = 24 * 3600;
    long now = static_cast<long>(std::time(nullptr));
    return now / kDay * kDay + kDay / 2 + seconds - now;
}

// Returns the first executable match in PATH order, or an empty string, which the redis classes
// take as not installed and then start nothing.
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

RedisServer::RedisServer(const std::vector<std::string>& extra, bool tls) : tls_(tls) {
    std::string program = findProgram("redis-server");
    if (program.empty()) return;
    static int made = 0;
    dir_ = (std::filesystem::temp_directory_path() /
            ("scores-redis-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (tls) {
        scores::SelfSignedPem pem =
            scores::makeSelfSignedPem("127.0.0.1", "IP:127.0.0.1,DNS:localhost", 3600);
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before redis reads them.
        std::ofstream(caFile()) << pem.certificate;
        std::ofstream(dir_ + "/redis-key.pem") << pem.key;
    }
    // A free port is picked before redis binds it, so a test running beside this one may take it
    // first: then redis exits at once and another port is tried.
    for (int attempt = 0; attempt < 5 && !child_; ++attempt) {
        port_ = testnet::closedLoopbackPort();
        std::vector<std::string> arguments = {program,        "--port",     std::to_string(port_),
                                              "--bind",       "127.0.0.1",  "--dir",
                                              dir_,           "--save",     "",
                                              "--appendonly", "yes",        "--appendfsync",
                                              "always",       "--loglevel", "notice"};
        // Redis lets a later option override an earlier one, so this --port 0 turns the plain port
        // off and leaves only TLS on port_. The extra arguments follow, so they can override any
        // of these settings.
        if (tls)
            arguments.insert(
                arguments.end(),
                {"--port", "0", "--tls-port", std::to_string(port_), "--tls-cert-file", caFile(),
                 "--tls-key-file", dir_ + "/redis-key.pem", "--tls-auth-clients", "no"});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>(arguments, std::map<std::string, std::string>{}, true);
        // If redis exits early its pipe closes and the wait ends at once instead of taking 10
        // seconds. Resetting child_ lets the loop try again, and after five failures it stays
        // null.
        if (child_->waitForLine("Ready to accept connections", 10).empty()) child_.reset();
    }
}

RedisServer::~RedisServer() {
    // Redis must be gone before its folder is removed, as it may still be writing its append-only
    // file there.
    child_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

// Starts six nodes, joins them into three primaries with one replica each, and waits until every
// node reports the cluster as ok and every replica is linked. Any earlier return skips setting
// running_, and the nodes already started are stopped by the destructor.
RedisCluster::RedisCluster() {
    std::string server = findProgram("redis-server");
    if (server.empty() || findProgram("redis-cli").empty()) return;
    static int made = 0;
    dir_ = (std::filesystem::temp_directory_path() /
            ("scores-cluster-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
               .string();
    std::filesystem::remove_all(dir_);
    for (int node = 0; node < 6; ++node) {
        std::unique_ptr<Child> child;
        int port = 0;
        // By default a cluster node also needs a bus port at its port plus 10000, such as 50000
        // for 40000, so a start can fail although the port itself is free. A new port is then
        // tried.
        for (int attempt = 0; attempt < 5 && !child; ++attempt) {
            port = testnet::closedLoopbackPort();
            std::string folder = dir_ + "/" + std::to_string(port);
            std::filesystem::create_directories(folder);
            child = std::make_unique<Child>(std::vector<std::string>{server,
                                                                     "--port",
                                                                     std::to_string(port),
                                                                     "--bind",
                                                                     "127.0.0.1",
                                                                     "--dir",
                                                                     folder,
                                                                     "--save",
                                                                     "",
                                                                     "--appendonly",
                                                                     "yes",
                                                                     "--appendfsync",
                                                                     "always",
                                                                     "--cluster-enabled",
                                                                     "yes",
                                                                     "--cluster-node-timeout",
                                                                     "1000",
                                                                     "--repl-diskless-sync-delay",
                                                                     "0",
                                                                     "--loglevel",
                                                                     "notice"},
                                            std::map<std::string, std::string>{}, true);
            if (child->waitForLine("Ready to accept connections", 10).empty()) child.reset();
        }
        if (!child) return;
        // Both lists grow together, only after a successful start, so ports_[i] belongs to
        // nodes_[i]. Later a killed node leaves a null entry to keep the indexes matched.
        ports_.push_back(port);
        nodes_.push_back(std::move(child));
    }
    std::vector<std::string> create = {"--cluster", "create"};
    for (int port : ports_) create.push_back("127.0.0.1:" + std::to_string(port));
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    cli(create);
    running_ = true;
    for (int port : ports_) running_ = running_ && waitUntilOk(port, 20);
    // A replica can take over only once it has copied its primary.
    auto start = std::chrono::steady_clock::now();
    for (int port : ports_) {
        while (running_) {
            std::string info = cli({"-p", std::to_string(port), "info", "replication"});
            if (info.find("role:master") != std::string::npos ||
                info.find("master_link_status:up") != std::string::npos)
                break;
            // The 30 seconds are shared by all nodes. Once they are used up, running_ turns false,
            // which ends this loop and skips the remaining nodes.
            running_ = secondsSince(start) < 30;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

RedisCluster::~RedisCluster() {
    nodes_.clear();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

// Needs at least two started nodes. With two addresses a client has another one to try when one
// node is down.
std::string RedisCluster::url() const {
    return "redis-cluster://127.0.0.1:" + std::to_string(ports_[0]) +
           ",127.0.0.1:" + std::to_string(ports_[1]);
}

// Runs redis-cli to its end and returns its output with errors mixed in, so callers look for
// specific text. The reader thread empties the pipe during the wait, so long output cannot block
// the program.
std::string RedisCluster::cli(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {findProgram("redis-cli")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Child child(command, {}, true);
    child.wait(30);
    child.waitForLine("", 5);
    std::string out;
    for (const std::string& line : child.lines()) out += line + "\n";
    return out;
}

// Asks a single node for its own view of the cluster, which can differ from that of the others, so
// callers go through all ports. The limit is checked only between polls, so a slow redis-cli call
// can run past it.
bool RedisCluster::waitUntilOk(int port, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < seconds) {
        std::string info = cli({"-p", std::to_string(port), "cluster", "info"});
        if (info.find("cluster_state:ok") != std::string::npos) {
            // Every slot must be served by a primary that answers.
            std::string slots = cli({"-p", std::to_string(port), "cluster", "slots"});
            if (!slots.empty()) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Goes to every live node because failover can change which ones are primaries. Replicas refuse
// the write by default, and that reply is ignored; they are emptied by their primary.
void RedisCluster::flush() {
    for (size_t i = 0; i < ports_.size(); ++i)
        if (nodes_[i]) cli({"-p", std::to_string(ports_[i]), "flushall"});
}

// Finds the port of the primary that serves the key's slot, as seen by the first live node.
// Returns -1 if no node is alive or no healthy primary lists the slot.
int RedisCluster::primaryOf(const std::string& key) {
    for (size_t i = 0; i < ports_.size(); ++i) {
        if (!nodes_[i]) continue;
        std::string slot = cli({"-p", std::to_string(ports_[i]), "cluster", "keyslot", key});
        std::string nodes = cli({"-p", std::to_string(ports_[i]), "cluster", "nodes"});
        int wanted = std::atoi(slot.c_str());
        std::stringstream lines(nodes);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("master") == std::string::npos || line.find("fail") != std::string::npos)
                continue;
            // "<id> <ip:port@cport> <flags> <primary> <ping> <pong> <epoch> <state> <slots...>"
            std::stringstream fields(line);
            std::vector<std::string> parts;
            std::string part;
            while (fields >> part) parts.push_back(part);
            // Slot ranges start at the ninth field. For slot 5000 and the field "0-5460", atoi
            // stops at the dash, giving first 0 and last 5460, a match. A lone "7" gives 7 for
            // both.
            for (size_t k = 8; k < parts.size(); ++k) {
                size_t dash = parts[k].find('-');
                int first = std::atoi(parts[k].c_str());
                int last =
                    dash == std::string::npos ? first : std::atoi(parts[k].c_str() + dash + 1);
                if (wanted >= first && wanted <= last) {
                    std::string address = parts[1].substr(0, parts[1].find('@'));
                    return std::atoi(address.c_str() + address.rfind(':') + 1);
                }
            }
        }
        return -1;
    }
    return -1;
}

// Kills the node on this port and waits for the survivors to recover. Returns false for an unknown
// or already killed port, or when a time limit runs out.
bool RedisCluster::killAndFailOver(int port) {
    for (size_t i = 0; i < ports_.size(); ++i) {
        if (ports_[i] != port || !nodes_[i]) continue;
        nodes_[i]->signal(SIGKILL);
        nodes_[i]->wait();
        // The null entry makes flush, primaryOf and the loop below pass over this node.
        nodes_[i].reset();
        // The cluster says ok until it notices the loss: wait for the node to be marked failed
        // everywhere, then for every slot to have a primary again.
        std::string gone = ":" + std::to_string(port) + "@";
        auto start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < ports_.size(); ++k) {
            if (!nodes_[k]) continue;
            while (true) {
                std::string nodes = cli({"-p", std::to_string(ports_[k]), "cluster", "nodes"});
                size_t at = nodes.find(gone);
                size_t end = nodes.find('\n', at);
                // The position is checked first because substr throws when given npos. The search
                // stays within the dead node's own line, so another node's failure is not mistaken
                // for this one.
                if (at != std::string::npos &&
                    nodes.substr(at, end - at).find("fail") != std::string::npos)
                    break;
                if (secondsSince(start) > 30) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!waitUntilOk(ports_[k], 30)) return false;
        }
        return true;
    }
    return false;
}

std::string serviceBinary() { return LB_SCORES_BINARY; }

// Starts the service on port 0, so the system picks a free port, and learns the number from the
// log. If the line does not come within 20 seconds, port_ is not set here.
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
    // Set after copying env, so key wins over an entry of the same name there. An empty key leaves
    // the variable out of the child's environment altogether.
    environment["LUCKBURROW_SCORE_KEY"] = key;
    child_ = std::make_unique<Child>(arguments, environment, true);
    std::string line = child_->waitForLine("listening on https://127.0.0.1:", 20);
    if (line.empty()) return;
    size_t colon = line.find(':', line.find("127.0.0.1"));
    port_ = std::atoi(line.c_str() + colon + 1);
}

// SIGTERM gives the service a chance to shut down by itself, and wait falls back to SIGKILL if it
// takes too long.
Service::~Service() {
    if (!child_) return;
    child_->signal(SIGTERM);
    child_->wait();
}

// Makes a new client on each call. Verification is on, so requests fail unless the service's
// certificate checks out against caFile().
std::unique_ptr<httplib::SSLClient> Service::client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    client->set_ca_cert_path(caFile().c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(10, 0);
    client->set_read_timeout(10, 0);
    return client;
}

}  // namespace scoretest
