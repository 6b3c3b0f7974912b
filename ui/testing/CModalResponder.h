// Answers modal windows for tests: when the next modal window of a class
// opens, the named control in it is clicked (through the window's messages,
// as a user would), e.g. "confirm_btn" of the message box. Answers are used
// in the order they were given; a modal window with no answer waiting is
// left open (the test then has to close it).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace p905 {

class CModalResponder {
public:
    CModalResponder();
    ~CModalResponder();
    CModalResponder(const CModalResponder&) = delete;
    CModalResponder& operator=(const CModalResponder&) = delete;

    void Answer(std::string_view windowClass, std::string_view controlName);
    // Class names of the modal windows seen so far, answered or not.
    const std::vector<std::string>& Seen() const { return m_seen; }
    // What the message boxes among them said: the text of "MessageText" as
    // set (a language key), in order.
    const std::vector<std::string>& Texts() const { return m_texts; }
    size_t Pending() const { return m_answers.size(); }

private:
    struct Answer_ {
        std::string windowClass;
        std::string control;
    };
    std::deque<Answer_> m_answers;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_texts;
};

}  // namespace p905
