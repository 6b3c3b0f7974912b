// A receiver of an ObserverImpl's broadcasts. It knows the observers it was
// added to and leaves them when it dies, so a broadcast never reaches a
// receiver that is gone.
#pragma once

#include <algorithm>
#include <vector>

namespace p905 {

template <typename ReturnT, typename ParamT>
class ObserverImpl;

template <typename ReturnT, typename ParamT>
class ReceiverImpl {
public:
    using Observer = ObserverImpl<ReturnT, ParamT>;

    ReceiverImpl() = default;
    virtual ~ReceiverImpl() {
        const std::vector<Observer*> observers = m_observers;
        for (Observer* observer : observers) observer->RemoveReceiver(this);
    }
    ReceiverImpl(const ReceiverImpl&) = delete;
    ReceiverImpl& operator=(const ReceiverImpl&) = delete;

    // A broadcast's parameter (a copy of it).
    virtual ReturnT Receive(ParamT param) = 0;
    // The observer's second operation (Notify).
    virtual ReturnT Respond(ParamT param, Observer* observer) = 0;

    void AddObserver(Observer* observer) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
            m_observers.push_back(observer);
        }
    }
    void RemoveObserver(Observer* observer) {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }

private:
    std::vector<Observer*> m_observers;
};

}  // namespace p905
