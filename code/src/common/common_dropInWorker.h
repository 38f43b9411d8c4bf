#pragma once

// Lets a large value go on a pool thread instead of the caller's: freeing a list or map of thousands
// of shared records takes milliseconds of the window thread. The value must own what it holds (an
// implicitly shared container, whose counts are atomic); the caller keeps nothing that points into it.

#include <QtConcurrent>

#include <utility>

template<class T> void dropInWorker(T &&value)
{
    QtConcurrent::run([held = std::forward<T>(value)]() mutable { held = std::decay_t<T>(); });
}
