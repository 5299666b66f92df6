/*
 * Keeps latency samples under a mutex, so that socket threads can add while another thread reads
 * percentiles. Samples pile up until Clear, which lets a caller drop a warm-up before measuring.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

// Answer latencies in microseconds, collected from several threads.
class LoadStats {
public:
    void Add(int64_t micros) {
        std::lock_guard lock(_lock);
        _samples.push_back(micros);
    }
    // The p-th percentile (0..100); 0 without samples.
    int64_t Percentile(double p) {
        std::lock_guard lock(_lock);
        if (_samples.empty()) return 0;
        // Sorts the stored samples in place, as their order of arrival is not needed; Add waits
        // meanwhile.
        std::sort(_samples.begin(), _samples.end());
        // With 200 samples, p = 50 picks index 100; p = 100 gives 200, which is cut to the last
        // index, 199.
        const size_t at = std::min(_samples.size() - 1, static_cast<size_t>(p / 100.0 * _samples.size()));
        return _samples[at];
    }
    size_t Count() {
        std::lock_guard lock(_lock);
        return _samples.size();
    }
    void Clear() {
        std::lock_guard lock(_lock);
        _samples.clear();
    }

private:
    std::mutex _lock;
    std::vector<int64_t> _samples;
};
