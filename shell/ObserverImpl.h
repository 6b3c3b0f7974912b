// A broadcaster: receivers in the order they were added (under increasing
// keys), each given a copy of every broadcast parameter.
#pragma once

#include <map>

#include "shell/ReceiverImpl.h"

namespace p905 {

template <typename ReturnT, typename ParamT>
class ObserverImpl {
public:
    using Receiver = ReceiverImpl<ReturnT, ParamT>;

    ObserverImpl() = default;
    ~ObserverImpl() {
        for (auto& [key, receiver] : m_receivers) receiver->RemoveObserver(this);
    }
    ObserverImpl(const ObserverImpl&) = delete;
    ObserverImpl& operator=(const ObserverImpl&) = delete;

    // The receiver is told its observer; adding it twice changes nothing.
    void AddReceiver(Receiver* receiver) {
        if (receiver == nullptr || Contains(receiver)) return;
        m_receivers.emplace(m_nextKey++, receiver);
        receiver->AddObserver(this);
    }
    void RemoveReceiver(Receiver* receiver) {
        for (auto it = m_receivers.begin(); it != m_receivers.end();) {
            it = it->second == receiver ? m_receivers.erase(it) : std::next(it);
        }
        if (receiver != nullptr) receiver->RemoveObserver(this);
    }
    // Each receiver's Receive with a copy of the parameter, in order.
    void Broadcast(const ParamT& param) {
        const auto receivers = m_receivers;  // a receiver may leave while it is told
        for (auto& [key, receiver] : receivers) {
            if (Contains(receiver)) receiver->Receive(param);
        }
    }
    // Each receiver's Respond, in order.
    void Notify(const ParamT& param) {
        const auto receivers = m_receivers;
        for (auto& [key, receiver] : receivers) {
            if (Contains(receiver)) receiver->Respond(param, this);
        }
    }
    bool Contains(const Receiver* receiver) const {
        for (const auto& [key, known] : m_receivers) {
            if (known == receiver) return true;
        }
        return false;
    }

private:
    std::map<int, Receiver*> m_receivers;
    int m_nextKey = 0;
};

}  // namespace p905
