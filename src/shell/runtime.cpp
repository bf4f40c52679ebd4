/*
 * Runs tasks on an asio pool of at least two threads, even where hardware_concurrency() reports 0.
 */
#include "shell/runtime.hpp"

#include <algorithm>
#include <asio/post.hpp>
#include <thread>

namespace vorlix::shell {

WorkerPool::WorkerPool() : pool_(std::max(2u, std::thread::hardware_concurrency())) {}

WorkerPool::~WorkerPool() { pool_.join(); }

void WorkerPool::spawn(std::function<void()> task) { asio::post(pool_, std::move(task)); }

}  // namespace vorlix::shell
