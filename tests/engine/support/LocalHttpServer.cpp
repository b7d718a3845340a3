/*
 * Answers loopback connections on one background thread, from a map of canned replies keyed by
 * path. The constructor binds, listens and starts that thread; tests then change routes and read
 * request counts from their own thread while the worker uses the same maps, so both sides take
 * _mutex. A request is counted, and waiters woken through _requested, before its reply is sent.
 * Waits for incoming data are cut into short polls, so that the worker soon notices _stop or a
 * passed deadline.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

// Upper bound on the server's life and on one request's arrival.
constexpr auto kMaxLifetime = std::chrono::seconds(60);
constexpr int kRequestTimeoutMs = 2000;
constexpr int kAcceptPollMs = 20;

// One send may take only part of the buffer, so the loop moves on by what was accepted.
// MSG_NOSIGNAL turns a client that has hung up into a plain false; without it SIGPIPE could end
// the whole test process.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    _listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listenFd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listenFd, 8) != 0 ||
        ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(_listenFd);
        _listenFd = -1;
        return;
    }
    // getsockname has replaced the requested port 0 in addr with the real one, in network byte
    // order.
    _port = ntohs(addr.sin_port);
    // Set before the thread starts, because the worker reads it without a lock.
    _deadline = std::chrono::steady_clock::now() + kMaxLifetime;
    _thread = std::thread([this] { loop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The order matters: the worker polls and accepts on _listenFd until it has been joined, so
    // the descriptor is closed last. After a failed constructor there is no thread to join.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_listenFd >= 0) ::close(_listenFd);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LocalHttpServer::setRoute(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = std::move(route);
}

void LocalHttpServer::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes.erase(path);
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _requests.find(path);
    return it == _requests.end() ? 0 : it->second;
}

bool LocalHttpServer::waitForRequests(const std::string& path, int count) const {
    std::unique_lock<std::mutex> lock(_mutex);
    // The condition is tested before the first wait too, so requests counted before this call are
    // enough.
    return _requested.wait_for(lock, std::chrono::seconds(10), [&] {
        auto it = _requests.find(path);
        return it != _requests.end() && it->second >= count;
    });
}

std::vector<std::string> LocalHttpServer::requestedPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    for (const auto& [path, count] : _requests) out.push_back(path);
    return out;
}

void LocalHttpServer::clearRequestCounts() {
    std::lock_guard<std::mutex> lock(_mutex);
    // This empties what requestedPaths() returns as well; the routes stay.
    _requests.clear();
}

void LocalHttpServer::loop() {
    while (!_stop && std::chrono::steady_clock::now() < _deadline) {
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kAcceptPollMs) <= 0) continue;
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void LocalHttpServer::handle(int fd) {
    // Read the request head.
    std::string head;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    // The head may arrive in several pieces, so they are gathered until the blank line that ends
    // it, or until the size cap.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        if (_stop || std::chrono::steady_clock::now() >= until) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kAcceptPollMs) <= 0) continue;
        char buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t sp1 = head.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    // For "GET /a.zip?x=1 HTTP/1.1" the spaces are at 3 and 14, which gives "/a.zip?x=1"; cutting
    // at the '?' leaves "/a.zip" as the key. The method is not looked at.
    std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    if (const size_t q = path.find('?'); q != std::string::npos) path.resize(q);

    // A copy, so that setRoute() or remove() cannot change a reply under way, and the lock is not
    // held during slow sends.
    Route route;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Paths without a route are counted too.
        ++_requests[path];
        auto it = _routes.find(path);
        if (it == _routes.end())
            route = Route{"not here\n", 404};
        else
            route = it->second;
    }
    _requested.notify_all();
    if (route.hold) {
        // Wait for the client to hang up (readable with nothing to read) or for the end.
        while (!_stop && std::chrono::steady_clock::now() < _deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kAcceptPollMs) <= 0) continue;
            char buf[256];
            // Anything more the client sends is read and dropped; only a hang-up or an error ends
            // the wait here.
            if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
        return;
    }
    std::string response =
        "HTTP/1.1 " + std::to_string(route.status) + " " + reasonOf(route.status) +
        "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(route.body.size()) +
        "\r\nConnection: close\r\n\r\n";
    if (route.trickleBytes > 0) {
        if (!sendAll(fd, response.data(), response.size())) return;
        for (size_t at = 0; at < route.body.size() && !_stop && std::chrono::steady_clock::now() < _deadline;
             at += route.trickleBytes) {
            // The last piece may be shorter: 10 bytes at 4 a time go out as 4, 4 and 2. closeAfter
            // plays no part on this branch.
            const size_t n = std::min(route.trickleBytes, route.body.size() - at);
            if (!sendAll(fd, route.body.data() + at, n)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::shutdown(fd, SHUT_WR);
        return;
    }
    // With closeAfter 3 and a body of 10 bytes, the header announces 10 and 3 follow; the default
    // SIZE_MAX lets the whole body through.
    response.append(route.body, 0, std::min(route.closeAfter, route.body.size()));
    sendAll(fd, response.data(), response.size());
    ::shutdown(fd, SHUT_WR);
}

}  // namespace testsupport
