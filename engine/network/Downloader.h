#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Blocking transfers for worker threads: http and https through libcurl (redirects only to http
// and https), and file URLs, when the options allow them, read here. An HTTP status of 400 or more
// is a failure. A transfer gives up when it cannot connect within the connect timeout or when it
// moves less than the low-speed limit for the low-speed time (1 KB/s over 30 s by default), so a
// dead or trickling server cannot hold a worker for ever; it also stops soon after the cancel flag
// is raised, and as soon as the body passes the byte limit it is given. A file URL must name a
// regular file: a pipe, a device or a folder is refused at once, since reading one could block or
// never end.
class Downloader {
  public:
    struct Options {
        long connectTimeoutSeconds = 10;
        long lowSpeedLimitBytesPerSecond = 1024;
        long lowSpeedTimeSeconds = 30;
        // Whether "file:" URLs may be read; refused as an unsupported protocol when not.
        bool allowFileUrls = true;
    };
    struct Result {
        bool ok = false;
        int curlCode = 0;       // CURLcode of the transfer, 0 on success
        long httpStatus = 0;    // 0 for file URLs and when no response came
        bool tooLarge = false;  // stopped because the body passed the byte limit
        std::string message;    // why it failed, with the URL
    };
    // Called as data arrives; `total` is 0 while the size is unknown.
    using Progress = std::function<void(uint64_t received, uint64_t total)>;

    // The whole body into `out`; fails past `maxBytes`.
    static Result fetchToString(const std::string& url, std::string& out, const Options& options,
                                const std::atomic<bool>* cancel, const Progress& progress, uint64_t maxBytes);
    // The body into the file at `path`, created or truncated; fails past `maxBytes`. The caller
    // decides what becomes of the file when the transfer fails.
    static Result fetchToFile(const std::string& url, const std::string& path, const Options& options,
                              const std::atomic<bool>* cancel, const Progress& progress, uint64_t maxBytes);

    // Whether the URL's scheme is "file" (in any case).
    static bool isFileUrl(std::string_view url);

  private:
    using Sink = std::function<bool(const char* data, size_t size)>;
    static Result run(const std::string& url, const Sink& sink, const Options& options,
                      const std::atomic<bool>* cancel, const Progress& progress);
    static Result readFileUrl(const std::string& url, const Sink& sink, const std::atomic<bool>* cancel,
                              const Progress& progress);
};

}  // namespace eng
