// Times a program's first picture on an X display: from just before the exec to the first read of the
// screen that finds a pixel that is not black. Used by tools/measure.sh for this game and the peer
// engine alike, on a virtual display whose screen starts black (Xvfb -br) with no window manager.
//
// Usage: first_picture COMMAND [ARGS...]   (DISPLAY names the display)
// Prints "FIRST_MS POLL_MS": the time of the end of the read that first saw a picture, and the mean
// time a read of the whole screen took (the resolution of the figure). Then ends the program with
// SIGTERM. Status 1 when there is no display, the screen was not black to begin with, or the program
// ended or showed nothing for 10 s.
//
// Build: c++ -O2 -o first_picture tools/measure/first_picture.cpp -lX11

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Whether any pixel of the screen is not black.
bool somethingShown(Display* d, Window root, int w, int h) {
    XImage* img = XGetImage(d, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return false;
    bool shown = false;
    if (img->bits_per_pixel == 32) {
        // The usual depth-24 screen: one 32-bit word a pixel, the top byte unused.
        for (int y = 0; y < h && !shown; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
            for (int x = 0; x < w; ++x)
                if ((row[x] & 0xffffffu) != 0) {
                    shown = true;
                    break;
                }
        }
    } else {
        for (int y = 0; y < h && !shown; ++y)
            for (int x = 0; x < w; ++x)
                if ((XGetPixel(img, x, y) & 0xffffff) != 0) {
                    shown = true;
                    break;
                }
    }
    XDestroyImage(img);
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_picture COMMAND [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_picture: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    if (somethingShown(d, root, w, h)) {
        std::fprintf(stderr, "first_picture: the screen is not black before the start\n");
        return 1;
    }

    const double t0 = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        // The program's own output would mix with the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int polls = 0;
    double first = -1;
    while (nowMs() - t0 < 10000) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_picture: %s ended before showing anything\n", argv[1]);
            return 1;
        }
        ++polls;
        if (somethingShown(d, root, w, h)) {
            first = nowMs() - t0;
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(d);
    if (first < 0) {
        std::fprintf(stderr, "first_picture: nothing shown in 10 s\n");
        return 1;
    }
    std::printf("%.1f %.1f\n", first, first / polls);
    return 0;
}
