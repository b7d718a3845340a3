/*
 * Fetches a URL into a string, a file or a caller's sink, blocking until the transfer ends. Both
 * fetch functions wrap their target in a sink that enforces the size limit and hand it to run,
 * which reads file URLs directly and gives everything else to libcurl, loaded on first use. Data
 * arrives in pieces through the sink, and a sink that returns false stops the transfer. Failures
 * come back in the Result with a curl code and a message, for local files too.
 */
#include "engine/network/Downloader.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/base/Log.h"

#ifndef ZEFINA_CURL_LIBRARY
#define ZEFINA_CURL_LIBRARY "libcurl.so.4"
#endif

namespace eng {

namespace {

// libcurl and its TLS stack are needed only by the first-run download: they are loaded when the
// first transfer starts, not at the program's start. The members drop the "curl_" prefix, since
// curl.h makes curl_easy_setopt and curl_easy_getinfo type-checking macros.
#define ZEFINA_CURL_FUNCTIONS(X) \
    X(global_init)               \
    X(easy_init) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_cleanup) X(easy_strerror)

struct Curl {
// Takes each pointer's type from the declaration in curl.h, so the signatures match without
// linking to the library.
#define ZEFINA_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    ZEFINA_CURL_FUNCTIONS(ZEFINA_CURL_POINTER)
#undef ZEFINA_CURL_POINTER
};

Curl g_curl;
bool g_curlLoaded = false;

// Loads the library and sets it up once, for whichever thread starts the first transfer; false when
// it or one of its functions is missing (said once in the log).
bool loadCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = ::dlopen(ZEFINA_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        Curl c;
        // Once this turns false the remaining lookups are skipped, so dlerror below still
        // describes the first failure.
        bool complete = lib != nullptr;
#define ZEFINA_CURL_LOAD(name)                                                            \
    if (complete) {                                                                       \
        c.name = reinterpret_cast<decltype(&::curl_##name)>(::dlsym(lib, "curl_" #name)); \
        complete = c.name != nullptr;                                                     \
    }
        ZEFINA_CURL_FUNCTIONS(ZEFINA_CURL_LOAD)
#undef ZEFINA_CURL_LOAD
        if (!complete) {
            const char* why = ::dlerror();
            log("Downloader: cannot load %s (%s): downloads fail", ZEFINA_CURL_LIBRARY,
                why ? why : "unknown");
            if (lib) ::dlclose(lib);
            return;
        }
        c.global_init(CURL_GLOBAL_DEFAULT);
        // Published only when every function was found and global_init has run. Other threads read
        // it after passing call_once, which makes them wait for this block.
        g_curl = c;
        g_curlLoaded = true;  // the library stays for the rest of the process
    });
    return g_curlLoaded;
}

// The user pointer of both curl callbacks. It borrows the sink, cancel flag and progress function
// from run's caller, which works because easy_perform returns only when the transfer is over.
struct TransferState {
    const std::function<bool(const char*, size_t)>* sink = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    const Downloader::Progress* progress = nullptr;
    uint64_t received = 0;
    // A value no real count reaches, so the first comparison in onProgress always sees a change.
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
    // A non-zero result makes curl abort the transfer, so a cancel takes effect at the next
    // progress call, even while no data arrives.
    if (s->cancel && s->cancel->load()) return 1;
    // curl calls this often even when nothing moved; pass on only real changes.
    if (*s->progress && s->received != s->lastReported && now > 0) {
        // The receiver gets a total of 0 as long as curl does not know the size.
        s->lastReported = s->received;
        (*s->progress)(static_cast<uint64_t>(now), total > 0 ? static_cast<uint64_t>(total) : 0);
    }
    return 0;
}

// The path of a "file://[localhost]/path" URL, percent escapes decoded; "" when it names another
// host, has no absolute path or holds a bad escape.
std::string pathOfFileUrl(std::string_view url) {
    // Needs a URL that isFileUrl accepts, as run makes sure; substr would throw on fewer than five
    // characters.
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return {};
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return {};
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with("/")) return {};
    // Cut before decoding, so an escaped "%3F" stays in the name as a question mark instead of
    // starting a query.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the path: "%20" becomes a space, while a trailing "%2"
        // rejects the whole URL.
        if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
            return {};
        const char c = static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
        // A zero byte would end the path early once it is passed on as a C string, and another
        // file would be opened.
        if (c == '\0') return {};
        path += c;
        i += 2;
    }
    return path;
}

}  // namespace

// Looks at the scheme alone, in any letter case: "FILE:/x" matches, "files:/x" does not.
bool Downloader::isFileUrl(std::string_view url) {
    return url.size() >= 5 && std::tolower(static_cast<unsigned char>(url[0])) == 'f' &&
           std::tolower(static_cast<unsigned char>(url[1])) == 'i' &&
           std::tolower(static_cast<unsigned char>(url[2])) == 'l' &&
           std::tolower(static_cast<unsigned char>(url[3])) == 'e' && url[4] == ':';
}

Downloader::Result Downloader::readFileUrl(const std::string& url, const Sink& sink,
                                           const std::atomic<bool>* cancel, const Progress& progress) {
    Result r;
    const std::string path = pathOfFileUrl(url);
    if (path.empty()) {
        r.curlCode = CURLE_URL_MALFORMAT;
        r.message = "not a file URL of this machine (" + url + ")";
        return r;
    }
    // Opened without waiting, so a pipe without a writer cannot hold the worker; only a regular
    // file is read (a device or a pipe may never end, or block every read).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.curlCode = CURLE_FILE_COULDNT_READ_FILE;
        r.message = std::string("cannot open the file: ") + std::strerror(errno) + " (" + url + ")";
        return r;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.curlCode = CURLE_FILE_COULDNT_READ_FILE;
        r.message = "not a regular file (" + url + ")";
        return r;
    }
    // Used only for progress; the loop reads to the end of the file, whatever size was reported
    // here.
    const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    uint64_t received = 0;
    char chunk[64 * 1024];
    for (;;) {
        if (cancel && cancel->load()) {
            r.curlCode = CURLE_ABORTED_BY_CALLBACK;
            r.message = "cancelled (" + url + ")";
            return r;
        }
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is tried again, after another look at the cancel flag.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.curlCode = CURLE_READ_ERROR;
            r.message = std::string("cannot read the file: ") + std::strerror(errno) + " (" + url + ")";
            return r;
        }
        if (n == 0) break;
        if (!sink(chunk, static_cast<size_t>(n))) {
            r.curlCode = CURLE_WRITE_ERROR;
            r.message = "could not store the data (" + url + ")";
            return r;
        }
        received += static_cast<uint64_t>(n);
        // The file may grow while it is read: with a size of 100 and 150 bytes received, the total
        // is given as 150, never less than the count.
        if (progress) progress(received, std::max(size, received));
    }
    r.ok = true;
    // A closing report with equal numbers, which an empty file gets too, as 0 of 0.
    if (progress) progress(received, received);
    return r;
}

Downloader::Result Downloader::run(const std::string& url, const Sink& sink, const Options& options,
                                   const std::atomic<bool>* cancel, const Progress& progress) {
    Result r;
    // Decided before loadCurl, so local files work without the library.
    if (isFileUrl(url)) {
        if (options.allowFileUrls) return readFileUrl(url, sink, cancel, progress);
        r.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
        r.message = "file URLs are not allowed here (" + url + ")";
        return r;
    }
    if (!loadCurl()) {
        r.curlCode = CURLE_COULDNT_CONNECT;
        r.message = std::string(ZEFINA_CURL_LIBRARY " is not available (") + url + ")";
        return r;
    }
    const Curl& lib = g_curl;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) {
        r.curlCode = CURLE_FAILED_INIT;
        r.message = "could not start a transfer for " + url;
        return r;
    }
    TransferState state;
    state.sink = &sink;
    state.cancel = cancel;
    state.progress = &progress;
    // Starts empty, so the check after the transfer can tell whether curl wrote a text and
    // otherwise fall back to easy_strerror.
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    lib.easy_setopt(c, CURLOPT_URL, url.c_str());
    lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects need their own limit, so that a server cannot send the transfer on to another kind
    // of URL.
    lib.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Makes an HTTP status of 400 or above a failure: a 404 gives ok false with httpStatus 404,
    // instead of handing the error page to the sink as data.
    lib.easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its timeouts, which is needed when transfers run on
    // several threads.
    lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Together with the time below, this ends a stalled transfer. No limit is set on the whole
    // duration, so a long download that keeps moving can finish.
    lib.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedLimitBytesPerSecond);
    lib.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.lowSpeedTimeSeconds);
    lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, &onData);
    lib.easy_setopt(c, CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default in curl; without this, onProgress would not run and the
    // cancel flag would go unread.
    lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    lib.easy_setopt(c, CURLOPT_XFERINFODATA, &state);

    const CURLcode code = lib.easy_perform(c);
    lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    r.curlCode = static_cast<int>(code);
    r.ok = code == CURLE_OK;
    if (!r.ok) {
        std::string why = errorText[0] ? errorText : lib.easy_strerror(code);
        // When the sink refused data, curl knows only of a write error, so its text is replaced by
        // the message readFileUrl uses.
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
        // Checked before appending, so out never exceeds the limit. With a limit of 10 and 8 bytes
        // held, 2 more fit and 3 are refused. After a failure out keeps what had arrived.
        if (out.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        out.append(data, size);
        return true;
    };
    Result r = run(url, sink, options, cancel, progress);
    // The refusal already made run fail with a write error; this adds the real reason.
    if (tooLarge) {
        r.tooLarge = true;
        r.message = "more than " + std::to_string(maxBytes) + " bytes (" + url + ")";
    }
    return r;
}

Downloader::Result Downloader::fetchToFile(const std::string& url, const std::string& path,
                                           const Options& options, const std::atomic<bool>* cancel,
                                           const Progress& progress, uint64_t maxBytes) {
    // Opening empties an existing file before the transfer starts, and a failed transfer leaves
    // its partial data at the path.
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
    // Closed by hand because the deleter would ignore the result, and buffered data can still fail
    // to be written here. Standing first in the condition, fclose runs in every case; an earlier
    // error keeps its own message.
    if ((std::fclose(file.release()) != 0 || !flushed) && r.ok) {
        r.ok = false;
        r.curlCode = CURLE_WRITE_ERROR;
        r.message = "cannot finish writing " + path;
    }
    return r;
}

}  // namespace eng
