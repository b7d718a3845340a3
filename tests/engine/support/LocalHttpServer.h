#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A tiny HTTP/1.1 server on 127.0.0.1 for the tests of code that downloads: serves bodies from a
// map of paths, one connection at a time, each answered and closed. It listens on a port the system
// picks, and stops when destroyed (and by itself after a minute at the latest, so a forgotten
// server cannot outlive a hung test for long).
class LocalHttpServer {
  public:
    struct Route {
        Route(std::string b = {}, int s = 200, size_t close = SIZE_MAX, bool h = false, size_t trickle = 0)
            : body(std::move(b)), status(s), closeAfter(close), hold(h), trickleBytes(trickle) {}
        std::string body;
        int status = 200;
        // Sends the full Content-Length header but closes the connection after this many body
        // bytes: a server that dies mid-file.
        size_t closeAfter = SIZE_MAX;
        // Never answers: keeps the connection open until the client gives up or the server stops.
        bool hold = false;
        // Sends the body this many bytes at a time, a tenth of a second apart (0: all at once), until
        // the client gives up: a server too slow to be of use.
        size_t trickleBytes = 0;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isListening() const { return _listenFd >= 0; }
    uint16_t port() const { return _port; }
    // "http://127.0.0.1:<port>" + path (path starts with '/').
    std::string url(const std::string& path) const;

    void serve(const std::string& path, std::string body) { setRoute(path, Route{std::move(body)}); }
    void setRoute(const std::string& path, Route route);
    void remove(const std::string& path);  // then answered with 404
    // How many requests asked for the path so far.
    int requestCount(const std::string& path) const;
    // Blocks until the path has been asked for `count` times, or a few seconds have passed;
    // true when it has.
    bool waitForRequests(const std::string& path, int count = 1) const;
    // Every path asked for so far, sorted.
    std::vector<std::string> requestedPaths() const;
    void clearRequestCounts();

  private:
    void loop();
    void handle(int fd);

    int _listenFd = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::chrono::steady_clock::time_point _deadline;
    mutable std::mutex _mutex;
    mutable std::condition_variable _requested;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _requests;
    std::thread _thread;
};

}  // namespace testsupport
