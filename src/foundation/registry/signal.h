// Synchronous signals. A Signal owns an ordered list of listeners and calls them in connection order when published;
// a Sink is the handle through which listeners are connected and disconnected.
//
// A listener is a free function, a member function (or a free function taking the object first) bound to an object,
// or a closure. Connecting a function, or a function with the same object, that is already connected first drops the
// earlier connection, so it is called once and now comes last. A closure connection is known only by the Connection
// returned for it. During delivery, a disconnected listener is not called any more and a listener connected in that
// round is called from the next publication on. An exception thrown by a listener leaves the publication unfinished
// and propagates. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Ecs {

template <class> class Signal;
template <class> class Sink;

namespace detail {

// Lets a Connection outlive its signal: the signal owns the token and the connection watches it.
struct ConnectionToken {
    void* signal;
    void (*disconnect)(void* signal, std::uint64_t id);
    bool (*contains)(const void* signal, std::uint64_t id);
};

} // namespace detail

// A plain handle of one closure connection. It does not disconnect when destroyed; release() does, and is harmless
// when the listener or the signal is already gone.
class Connection {
public:
    Connection() = default;

    bool connected() const {
        const auto token = token_.lock();
        return token && token->contains(token->signal, id_);
    }
    explicit operator bool() const { return connected(); }

    void release() {
        if (const auto token = token_.lock()) {
            token->disconnect(token->signal, id_);
        }
        token_.reset();
    }

private:
    template <class> friend class Sink;
    Connection(std::weak_ptr<detail::ConnectionToken> token, std::uint64_t id) : token_(std::move(token)), id_(id) {}

    std::weak_ptr<detail::ConnectionToken> token_;
    std::uint64_t id_{0};
};

template <class... Args> class Signal<void(Args...)> {
    static_assert((!std::is_rvalue_reference_v<Args> && ...), "a signal passes each argument to several listeners");

public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void publish(Args... args) {
        if (slots_.empty()) {
            return;
        }
        Delivery delivery{*this};
        // Listeners connected from here on are not part of this round.
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Read before the call: a listener may connect others and so reallocate the list.
            const Thunk thunk = slots_[i].thunk;
            if (thunk) {
                thunk(slots_[i].instance, args...);
            }
        }
    }

    std::size_t size() const noexcept { return live_; }
    bool empty() const noexcept { return live_ == 0; }

private:
    template <class> friend class Sink;
    using Thunk = void (*)(void*, Args...);
    using Closure = std::function<void(Args...)>;

    struct Slot {
        Thunk thunk;
        void* instance;
        std::uint64_t id;
        std::unique_ptr<Closure> closure;
    };

    struct Delivery {
        Signal& signal;
        explicit Delivery(Signal& s) : signal(s) { ++signal.depth_; }
        ~Delivery() {
            if (--signal.depth_ == 0 && signal.dirty_) {
                signal.compact();
            }
        }
    };

    std::uint64_t add(Thunk thunk, void* instance, std::unique_ptr<Closure> closure = {}) {
        const std::uint64_t id = nextId_++;
        slots_.push_back(Slot{thunk, instance, id, std::move(closure)});
        ++live_;
        return id;
    }

    template <class Match> void removeIf(Match match) {
        for (Slot& slot : slots_) {
            if (slot.thunk && match(slot)) {
                // Only marked: the slot may be the one being called, and its closure must outlive that call.
                slot.thunk = nullptr;
                --live_;
                dirty_ = true;
            }
        }
        if (depth_ == 0 && dirty_) {
            compact();
        }
    }

    void compact() {
        std::erase_if(slots_, [](const Slot& slot) { return slot.thunk == nullptr; });
        dirty_ = false;
    }

    std::weak_ptr<detail::ConnectionToken> token() {
        if (!token_) {
            token_ = std::make_shared<detail::ConnectionToken>(detail::ConnectionToken{
                this,
                [](void* signal, std::uint64_t id) {
                    static_cast<Signal*>(signal)->removeIf([id](const Slot& slot) { return slot.id == id; });
                },
                [](const void* signal, std::uint64_t id) {
                    for (const Slot& slot : static_cast<const Signal*>(signal)->slots_) {
                        if (slot.id == id) {
                            return slot.thunk != nullptr;
                        }
                    }
                    return false;
                }});
        }
        return token_;
    }

    std::vector<Slot> slots_;
    std::size_t live_{0};
    std::uint64_t nextId_{1};
    std::uint32_t depth_{0};
    bool dirty_{false};
    std::shared_ptr<detail::ConnectionToken> token_;
};

template <class... Args> class Sink<void(Args...)> {
    using SignalType = Signal<void(Args...)>;
    using Thunk = typename SignalType::Thunk;

public:
    explicit Sink(SignalType& signal) noexcept : signal_(&signal) {}

    template <auto Fn> void connect() {
        static_assert(std::is_invocable_v<decltype(Fn), Args&...>, "the listener cannot take the signal's arguments");
        disconnect<Fn>();
        signal_->add(&freeThunk<Fn>, nullptr);
    }

    template <auto Fn, class C> void connect(C& instance) {
        static_assert(!std::is_pointer_v<C>, "bind the listener to the object, not to a pointer to it");
        static_assert(std::is_invocable_v<decltype(Fn), C&, Args&...>,
                      "the listener cannot take the object and the signal's arguments");
        disconnect<Fn>(instance);
        signal_->add(&boundThunk<Fn, C>, erase(instance));
    }

    Connection connect(std::function<void(Args...)> listener) {
        if (!listener) {
            throw std::invalid_argument("Sink::connect: empty function");
        }
        auto closure = std::make_unique<typename SignalType::Closure>(std::move(listener));
        void* instance = closure.get();
        const std::uint64_t id = signal_->add(&closureThunk, instance, std::move(closure));
        return Connection(signal_->token(), id);
    }

    template <auto Fn> void disconnect() {
        signal_->removeIf([](const auto& slot) { return slot.thunk == &freeThunk<Fn> && slot.instance == nullptr; });
    }

    template <auto Fn, class C> void disconnect(C& instance) {
        void* bound = erase(instance);
        signal_->removeIf(
            [bound](const auto& slot) { return slot.thunk == &boundThunk<Fn, C> && slot.instance == bound; });
    }

    // Every connection bound to the object.
    void disconnect(const void* instance) {
        if (instance != nullptr) {
            signal_->removeIf([instance](const auto& slot) { return slot.instance == instance && !slot.closure; });
        }
    }

    template <class C> void disconnect(C& instance) {
        if constexpr (std::is_pointer_v<C>) {
            disconnect(static_cast<const void*>(instance));
        } else {
            disconnect(static_cast<const void*>(std::addressof(instance)));
        }
    }

    std::size_t size() const noexcept { return signal_->size(); }
    bool empty() const noexcept { return signal_->empty(); }

private:
    template <class C> static void* erase(C& instance) noexcept {
        return const_cast<void*>(static_cast<const void*>(std::addressof(instance)));
    }

    template <auto Fn> static void freeThunk(void*, Args... args) { std::invoke(Fn, args...); }

    template <auto Fn, class C> static void boundThunk(void* instance, Args... args) {
        std::invoke(Fn, *static_cast<C*>(instance), args...);
    }

    static void closureThunk(void* closure, Args... args) {
        (*static_cast<typename SignalType::Closure*>(closure))(args...);
    }

    SignalType* signal_;
};

} // namespace Quorvel::Ecs
