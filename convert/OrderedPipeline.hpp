#pragma once

// A pipeline that works on items in parallel and hands them on in the order they came: one
// producer (the calling thread) fills items, worker threads process them in any order, and one
// consumer thread takes them in production order. A fixed pool of items bounds the work in
// flight, so memory stays bounded whatever the length of the stream.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Convert {

/// Runs `produce`, the workers and `consume` over items of type Item until `produce` reports
/// the end or one of them throws.
///
/// - `produce(Item&)` fills an item (reused, so it holds an earlier one's content) and returns
///   false at the end; it runs on the calling thread.
/// - `makeWorker()` is called once per worker thread and gives that thread's callable
///   `work(Item&)`, which may keep working storage of its own.
/// - `consume(Item&)` receives the items in the order produce filled them, on one thread.
///
/// With `threads` ≤ 1 all three run one after the other on the calling thread. The first
/// exception of any of them stops the run and is rethrown here once every thread has ended;
/// items not yet consumed are then dropped.
template <class Item, class Produce, class MakeWorker, class Consume>
void RunOrdered(unsigned threads, Produce&& produce, MakeWorker&& makeWorker, Consume&& consume);

namespace Detail {

template <class Item>
class OrderedRun {
  public:
    explicit OrderedRun(unsigned threads) : threads_(threads) {
        // One item for each worker, one being filled and one being written: every item more
        // is memory (a chunk of text and its output) for little more speed.
        const std::size_t items = static_cast<std::size_t>(threads) + 2;
        pool_.resize(items);
        slots_.assign(items, nullptr);
        for (auto& item : pool_) {
            item = std::make_unique<Slot>();
            free_.push_back(item.get());
        }
    }

    template <class Produce, class MakeWorker, class Consume>
    void Run(Produce& produce, MakeWorker& makeWorker, Consume& consume) {
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < threads_; ++i)
            workers.emplace_back([this, worker = makeWorker()]() mutable { Work(worker); });
        std::thread writer([this, &consume] { Write(consume); });

        std::uint64_t sequence = 0;
        try {
            for (;;) {
                Slot* slot = TakeFree();
                if (slot == nullptr) break;  // a worker or the writer failed
                if (!produce(slot->item)) {
                    Release(slot);
                    break;
                }
                slot->sequence = sequence++;
                {
                    std::lock_guard lock(mutex_);
                    todo_.push_back(slot);
                }
                todoReady_.notify_one();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
        {
            std::lock_guard lock(mutex_);
            produced_ = sequence;
            producingDone_ = true;
        }
        todoReady_.notify_all();
        slotReady_.notify_all();

        for (auto& worker : workers) worker.join();
        writer.join();
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    struct Slot {
        Item item{};
        std::uint64_t sequence = 0;
    };

    Slot* TakeFree() {
        std::unique_lock lock(mutex_);
        freeReady_.wait(lock, [this] { return !free_.empty() || failure_; });
        if (failure_) return nullptr;
        Slot* slot = free_.back();
        free_.pop_back();
        return slot;
    }

    void Release(Slot* slot) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(slot);
        }
        freeReady_.notify_one();
    }

    void Fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::move(failure);
        }
        freeReady_.notify_all();
        todoReady_.notify_all();
        slotReady_.notify_all();
    }

    template <class Worker>
    void Work(Worker& work) {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                todoReady_.wait(lock,
                                [this] { return !todo_.empty() || producingDone_ || failure_; });
                if (failure_ || todo_.empty()) return;
                slot = todo_.front();
                todo_.pop_front();
            }
            try {
                work(slot->item);
            } catch (...) {
                Fail(std::current_exception());
                return;
            }
            {
                // The ring of slots_ has one place per item of the pool. Items leave the pool
                // in sequence order and return to it only once written, and the writer writes
                // in sequence order, so the items in flight are always a run of consecutive
                // sequence numbers no longer than the pool: no two of them share a place.
                std::lock_guard lock(mutex_);
                slots_[slot->sequence % slots_.size()] = slot;
            }
            slotReady_.notify_all();
        }
    }

    template <class Consume>
    void Write(Consume& consume) {
        for (std::uint64_t next = 0;; ++next) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                const std::size_t place = next % slots_.size();
                slotReady_.wait(lock, [&] {
                    return slots_[place] != nullptr || failure_ ||
                           (producingDone_ && next >= produced_);
                });
                if (failure_ || slots_[place] == nullptr) return;
                slot = slots_[place];
                slots_[place] = nullptr;
            }
            try {
                consume(slot->item);
            } catch (...) {
                Fail(std::current_exception());
                return;
            }
            Release(slot);
        }
    }

    unsigned threads_;
    std::vector<std::unique_ptr<Slot>> pool_;

    std::mutex mutex_;
    std::condition_variable freeReady_;
    std::condition_variable todoReady_;
    std::condition_variable slotReady_;
    std::vector<Slot*> free_;
    std::deque<Slot*> todo_;
    std::vector<Slot*> slots_;  // finished items waiting for the writer, by sequence
    bool producingDone_ = false;
    std::uint64_t produced_ = 0;
    std::exception_ptr failure_;
};

}  // namespace Detail

template <class Item, class Produce, class MakeWorker, class Consume>
void RunOrdered(unsigned threads, Produce&& produce, MakeWorker&& makeWorker, Consume&& consume) {
    if (threads <= 1) {
        auto work = makeWorker();
        Item item{};
        while (produce(item)) {
            work(item);
            consume(item);
        }
        return;
    }
    Detail::OrderedRun<Item> run(threads);
    run.Run(produce, makeWorker, consume);
}

}  // namespace Convert
