#pragma once
// The real luckburrow-scores binary and a private redis-server, each started as a child process
// on a loopback port and stopped with the object; plus an HTTPS client that trusts the service's
// own certificate.

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLClient;
}

namespace scoretest {

inline constexpr char kKey[] = "0123456789ab";

struct Exit {
    bool exited = false;  ///< ended by exit() rather than by a signal
    int code = -1;
};

/// A child process whose standard output (and error, when asked) a thread reads line by line, so
/// the child never blocks on a full pipe.
class Child {
  public:
    Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
          bool mergeStderr);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// The next line of output holding `text`, waiting up to maxSeconds; "" at the end or time-out.
    std::string waitForLine(const std::string& text, double maxSeconds);
    /// Every line read so far.
    std::vector<std::string> lines() const;
    void signal(int number);
    /// Waits for the end (killing it after maxSeconds).
    Exit wait(double maxSeconds = 10);
    pid_t pid() const { return pid_; }

  private:
    void readAll();
    pid_t pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    size_t seen_ = 0;  ///< lines waitForLine has looked at
    bool closed_ = false;
    std::thread reader_;
};

/// A folder under the temporary directory named for the test process, emptied when made and
/// removed with the object, even when a test fails half-way.
class TempDir {
  public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    operator const std::string&() const { return path_; }

  private:
    std::string path_;
};

/// The clock offset that puts a service's clock `seconds` after noon (UTC) of today.
long offsetFromNoon(long seconds);

/// The path of an installed program, or "" when it is not on PATH.
std::string findProgram(const std::string& name);

/// A redis-server on a free loopback port, in a folder of its own. By default it keeps an
/// append-only file synced on every write, as the service asks of a Redis; extra options follow
/// (e.g. {"--appendonly", "no"}).
class RedisServer {
  public:
    /// tls: serve TLS only (rediss://), with a self-signed certificate for 127.0.0.1 (caFile()).
    explicit RedisServer(const std::vector<std::string>& extra = {}, bool tls = false);
    ~RedisServer();
    std::string caFile() const { return dir_ + "/redis-cert.pem"; }
    bool running() const { return child_ != nullptr; }
    int port() const { return port_; }
    std::string url() const {
        return (tls_ ? "rediss://127.0.0.1:" : "redis://127.0.0.1:") + std::to_string(port_);
    }

  private:
    int port_ = 0;
    bool tls_ = false;
    std::string dir_;
    std::unique_ptr<Child> child_;
};

/// A local Redis Cluster of three primaries, each with one replica, on free loopback ports, every
/// node keeping an append-only file synced on every write. A node's replica takes over a second
/// after the node stops answering.
class RedisCluster {
  public:
    RedisCluster();
    ~RedisCluster();
    bool running() const { return running_; }
    /// "redis-cluster://127.0.0.1:PORT,..." naming two of the nodes.
    std::string url() const;
    /// Empties every node.
    void flush();
    /// The port of the primary holding `key`'s slot.
    int primaryOf(const std::string& key);
    /// Kills the node on `port` (SIGKILL) and waits until the cluster is whole again without it.
    bool killAndFailOver(int port);

  private:
    std::string cli(const std::vector<std::string>& arguments);
    bool waitUntilOk(int port, double seconds);
    std::string dir_;
    std::vector<int> ports_;
    std::vector<std::unique_ptr<Child>> nodes_;
    bool running_ = false;
};

/// A running service with its data directory.
class Service {
  public:
    /// store: "sqlite" or a redis:// address; extra: further options.
    Service(const std::string& dataDir, const std::string& store, long clockOffsetSeconds = 0,
            const std::string& key = kKey, const std::vector<std::string>& extra = {},
            const std::map<std::string, std::string>& env = {});
    ~Service();
    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string caFile() const { return dataDir_ + "/scores-cert.pem"; }
    /// A client that verifies the service's certificate.
    std::unique_ptr<httplib::SSLClient> client() const;
    Child& process() { return *child_; }

  private:
    std::string dataDir_;
    int port_ = 0;
    std::unique_ptr<Child> child_;
};

std::string serviceBinary();

}  // namespace scoretest
