#pragma once
// Real pointer input through the X server's test extension (XTest, as xdotool sends it): a motion
// sent here reaches a window as a user's hand makes it. The libraries are opened at run time, so
// that nothing links an X library; ok() is false where they or the display are missing.

#include <dlfcn.h>

class XTestPointer {
public:
    XTestPointer()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return;
        m_open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        m_flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        m_motion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        if (m_open && m_close && m_flush && m_motion)
            m_display = m_open(nullptr);
    }
    ~XTestPointer()
    {
        if (m_display)
            m_close(m_display);
    }
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    bool ok() const { return m_display; }
    // Moves the pointer to x, y of the screen, in the screen's pixels.
    void moveTo(int x, int y)
    {
        m_motion(m_display, -1, x, y, 0);
        m_flush(m_display);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    Flush m_flush = nullptr;
    FakeMotion m_motion = nullptr;
    void* m_display = nullptr;
};
