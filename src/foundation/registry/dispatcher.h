// An event bus with one listener list and one queue per event type. trigger delivers an event at once to every
// listener of its type, in connection order; enqueue stores it until update delivers the stored events in the order
// they came. Listeners take the event as E& (or const E&, or by value).
//
// update delivers the events queued when it starts; events enqueued while it delivers wait for the next update, so
// a listener that enqueues its own event type cannot keep one update from returning (a frame's update always ends).
// A nested update of a type already being updated returns at once. If a listener throws, the events not yet
// delivered stay queued in their order, ahead of any enqueued since.
// Main thread only.
#pragma once

#include "foundation/registry/construct.h"
#include "foundation/registry/signal.h"
#include "foundation/registry/type_id.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Ecs {

class Dispatcher {
public:
    Dispatcher() = default;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    template <class E> Sink<void(E&)> sink() { return Sink<void(E&)>(queue<E>().signal); }

    // A non-const event is delivered itself, so listeners may write to it; a const one is delivered as a copy.
    template <class E> void trigger(E&& event) {
        using Event = std::remove_cvref_t<E>;
        if constexpr (std::is_const_v<std::remove_reference_t<E>>) {
            Event copy(event);
            queue<Event>().signal.publish(copy);
        } else {
            queue<Event>().signal.publish(event);
        }
    }
    template <class E> void trigger(const E& event) {
        E copy(event);
        queue<E>().signal.publish(copy);
    }

    template <class E, class... A> void enqueue(A&&... args) {
        queue<E>().pending.push_back(detail::makeValue<E>(std::forward<A>(args)...));
    }
    template <class E> void enqueue(E&& event) {
        queue<std::remove_cvref_t<E>>().pending.push_back(std::forward<E>(event));
    }

    template <class E> void update() {
        if (Queue<E>* events = find<E>()) {
            events->update();
        }
    }

    // Every event type, in the order each was first used.
    void update() {
        for (std::size_t i = 0; i < order_.size(); ++i) {
            order_[i]->update();
        }
    }

    // Drops the queued events without delivering them.
    template <class E> void clear() {
        if (Queue<E>* events = find<E>()) {
            events->clear();
        }
    }
    void clear() {
        for (QueueBase* events : order_) {
            events->clear();
        }
    }

    // The number of queued events of the type.
    template <class E> std::size_t size() const {
        const Queue<E>* events = const_cast<Dispatcher*>(this)->find<E>();
        return events ? events->pending.size() : 0;
    }

private:
    struct QueueBase {
        virtual ~QueueBase() = default;
        virtual void update() = 0;
        virtual void clear() = 0;
    };

    template <class E> struct Queue final : QueueBase {
        static_assert(std::is_same_v<E, std::remove_cvref_t<E>>, "an event type is a plain object type");

        void update() override {
            if (updating) {
                return;
            }
            updating = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{updating};
            std::swap(pending, batch);
            std::size_t next = 0;
            try {
                while (next < batch.size()) {
                    signal.publish(batch[next++]);
                }
            } catch (...) {
                pending.insert(pending.begin(), std::make_move_iterator(batch.begin() + next),
                               std::make_move_iterator(batch.end()));
                batch.clear();
                throw;
            }
            batch.clear();
        }

        void clear() override { pending.clear(); }

        Signal<void(E&)> signal;
        std::vector<E> pending;
        // The events being delivered; a member so that its buffer is reused across updates.
        std::vector<E> batch;
        bool updating{false};
    };

    template <class E> Queue<E>* find() noexcept {
        const std::uint32_t type = typeIndex<E>();
        return type < queues_.size() ? static_cast<Queue<E>*>(queues_[type].get()) : nullptr;
    }

    template <class E> Queue<E>& queue() {
        if (Queue<E>* events = find<E>()) {
            return *events;
        }
        const std::uint32_t type = typeIndex<E>();
        if (type >= queues_.size()) {
            queues_.resize(type + 1);
        }
        queues_[type] = std::make_unique<Queue<E>>();
        order_.push_back(queues_[type].get());
        return static_cast<Queue<E>&>(*queues_[type]);
    }

    std::vector<std::unique_ptr<QueueBase>> queues_;
    std::vector<QueueBase*> order_;
};

} // namespace Quorvel::Ecs
