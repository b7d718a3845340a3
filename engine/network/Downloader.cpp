#include "engine/network/Downloader.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace eng {

namespace {

struct TransferState {
    const std::function<bool(const char*, size_t)>* sink = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    const Downloader::Progress* progress = nullptr;
    uint64_t received = 0;
    uint64_t lastReported = UINT64_MAX;
    bool sinkFailed = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<TransferState*>(user);
    const size_t n = size * count;
    if (!(*s->sink)(data, n)) {
        s->sinkFailed = true;
        return 0;  // makes curl stop with a write error
    }
    s->received += n;
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* s = static_cast<TransferState*>(user);
    if (s->cancel && s->cancel->load()) return 1;
    // curl calls this often even when nothing moved; pass on only real changes.
    if (*s->progress && s->received != s->lastReported && now > 0) {
        s->lastReported = s->received;
        (*s->progress)(static_cast<uint64_t>(now), total > 0 ? static_cast<uint64_t>(total) : 0);
    }
    return 0;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Downloader::Result Downloader::run(const std::string& url, const Sink& sink, const Options& options,
                                   const std::atomic<bool>* cancel, const Progress& progress) {
    initCurlOnce();
    Result r;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        r.curlCode = CURLE_FAILED_INIT;
        r.message = "could not start a transfer for " + url;
        return r;
    }
    TransferState state;
    state.sink = &sink;
    state.cancel = cancel;
    state.progress = &progress;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedLimitBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.lowSpeedTimeSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);

    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    r.curlCode = static_cast<int>(code);
    r.ok = code == CURLE_OK;
    if (!r.ok) {
        std::string why = errorText[0] ? errorText : curl_easy_strerror(code);
        if (state.sinkFailed) why = "could not store the data";
        r.message = why + " (" + url + ")";
    } else if (progress) {
        progress(state.received, state.received);
    }
    return r;
}

Downloader::Result Downloader::fetchToString(const std::string& url, std::string& out, const Options& options,
                                             const std::atomic<bool>* cancel, const Progress& progress,
                                             uint64_t maxBytes) {
    out.clear();
    bool tooLarge = false;
    Sink sink = [&](const char* data, size_t size) {
        if (out.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        out.append(data, size);
        return true;
    };
    Result r = run(url, sink, options, cancel, progress);
    if (tooLarge) {
        r.tooLarge = true;
        r.message = "more than " + std::to_string(maxBytes) + " bytes (" + url + ")";
    }
    return r;
}

Downloader::Result Downloader::fetchToFile(const std::string& url, const std::string& path,
                                           const Options& options, const std::atomic<bool>* cancel,
                                           const Progress& progress, uint64_t maxBytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        Result r;
        r.curlCode = CURLE_WRITE_ERROR;
        r.message = "cannot write " + path;
        return r;
    }
    uint64_t written = 0;
    bool tooLarge = false;
    Sink sink = [&](const char* data, size_t size) {
        if (written + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        written += size;
        return std::fwrite(data, 1, size, file.get()) == size;
    };
    Result r = run(url, sink, options, cancel, progress);
    if (tooLarge) {
        r.tooLarge = true;
        r.message = "more than " + std::to_string(maxBytes) + " bytes (" + url + ")";
    }
    // On disk before anyone renames it into place, so a crash cannot leave an empty file there.
    const bool flushed = std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    if ((std::fclose(file.release()) != 0 || !flushed) && r.ok) {
        r.ok = false;
        r.curlCode = CURLE_WRITE_ERROR;
        r.message = "cannot finish writing " + path;
    }
    return r;
}

}  // namespace eng
