/*
 * Runs queued tasks on at least two threads, even where hardware_concurrency reports 0 or 1;
 * destruction joins them.
 */
#include "shell/thread_pool.hpp"

#include <algorithm>
#include <asio/post.hpp>
#include <thread>

namespace vorlix::shell {

ThreadPool::ThreadPool() : pool_(std::max(2u, std::thread::hardware_concurrency())) {}

ThreadPool::~ThreadPool() { pool_.join(); }

void ThreadPool::spawn(std::function<void()> task) { asio::post(pool_, std::move(task)); }

}  // namespace vorlix::shell
