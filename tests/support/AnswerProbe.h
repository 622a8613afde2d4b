#pragma once
// How soon a window answers its user: a thread sends an input event every 20 ms (a real pointer
// motion through XTest under X, a posted one elsewhere) and times its round trip, from the moment
// it is sent to the moment the window's event loop receives it. Header only, for the benchmarks
// as well as the tests.

#include "support/XTestPointer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

class AnswerProbe : public QObject {
public:
    static constexpr auto kInterval = std::chrono::milliseconds(20);
    static constexpr auto kGiveUp = std::chrono::seconds(2);

    // phaseOf tells, on the window's thread, what the window is doing when a probe arrives; the
    // times are kept by that phase. The pointer moves over the middle of window.
    AnswerProbe(QWidget* window, std::function<int()> phaseOf)
        : m_window(window), m_phaseOf(std::move(phaseOf)),
          m_realInput(QGuiApplication::platformName() == QLatin1String("xcb") && m_pointer.ok()),
          m_centre(window->mapToGlobal(window->rect().center()))
    {}
    ~AnswerProbe() override { stop(); }

    bool realInput() const { return m_realInput; }

    void start()
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_done = false;
        m_thread = std::thread([this] { probe(); });
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_done = true;
        m_thread.join();
        QCoreApplication::instance()->removeEventFilter(this);
    }

    // After stop(): the round trips in milliseconds by phase, and the probes never received.
    std::vector<double> times(int phase) const
    {
        const auto found = m_times.find(phase);
        return found == m_times.end() ? std::vector<double>() : found->second;
    }
    int lost() const { return m_lost; }

    static double percentile(std::vector<double> values, double share)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        const int x = int(static_cast<QMouseEvent*>(event)->globalPosition().x());
        if (x != m_expectedX.load() || m_arrived.load())
            return false;
        m_phase = m_phaseOf();
        m_arrived = true;
        return false;
    }

private:
    using Clock = std::chrono::steady_clock;

    void probe()
    {
        for (int i = 0; !m_done; ++i) {
            const int x = m_centre.x() - 10 + i % 20;
            m_arrived = false;
            m_expectedX = x;
            const Clock::time_point sent = Clock::now();
            if (m_realInput)
                m_pointer.moveTo(x, m_centre.y());
            else
                QCoreApplication::postEvent(
                    m_window,
                    new QMouseEvent(QEvent::MouseMove, QPointF(m_window->mapFromGlobal(QPoint(x, 0))),
                                    QPointF(x, m_centre.y()), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
            while (!m_arrived && !m_done && Clock::now() - sent < kGiveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (m_arrived)
                m_times[m_phase].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            else if (!m_done)
                ++m_lost;
            std::this_thread::sleep_for(kInterval);
        }
    }

    QWidget* m_window;
    std::function<int()> m_phaseOf;
    XTestPointer m_pointer;
    bool m_realInput;
    QPoint m_centre;
    std::thread m_thread;
    std::atomic<bool> m_done{true};
    std::atomic<int> m_expectedX{-1};
    std::atomic<bool> m_arrived{false};
    std::atomic<int> m_phase{0};
    std::map<int, std::vector<double>> m_times; // written by the probe's thread only
    int m_lost = 0;
};
