// MessageBox as the window system shows it: a small window of its own above its owner, drawn in
// the classic look, and a modal loop that keeps dispatching the program's messages, so the owner
// goes on painting and running its timers while its own input is disabled.

#include "classic_look.h"
#include "window_internal.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace user_internal;

namespace {

using namespace qrx::classic;

constexpr int kMargin = 12;          // around the text, and beside the button
constexpr int kButtonGap = 14;       // between the text and the button
constexpr int kBottomMargin = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 150;

// With no window to show it in, the text must not be lost.
int PrintBox(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return IDOK;
}

std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            lines.emplace_back();
        else if (*p != '\r')
            lines.back() += *p;
    }
    return lines;
}


// The box answers with its one button, OK: the callers ask for nothing else. Return, Escape, a
// click on the button, closing the box, and the program's close or quit request all answer OK.
class MessageBoxWindow final : public ModalBox {
public:
    MessageBoxWindow(const char* text, const char* caption) : m_lines(Lines(text)), m_caption(caption) {}

    // Makes, draws and shows the box over owner (null: centred on the screen). False when the
    // machine gives no window.
    bool open(qrx::BackendWindow* owner);
    // Dispatches the program's messages until the box is answered; returns the answer.
    int run();

    const qrx::BackendWindow* window() const override { return m_window.get(); }
    void input(const qrx::InputEvent& e) override;
    void activate() override { m_window->activate(); }
    void cancel() override { m_answer = IDOK; }

private:
    void answer(int id);
    void draw();
    void drawButton();
    void redrawButton()
    {
        drawButton();
        show(m_button);
    }
    void show(const RECT& r) { m_window->present(&r, 1); }
    bool onButton(int x, int y) const { return PtInRect(&m_button, POINT { x, y }) != FALSE; }

    std::vector<std::string> m_lines;
    std::string m_caption;
    std::unique_ptr<qrx::BackendWindow> m_window;
    CFont m_font;
    CDC m_dc;
    int m_lineHeight = 13;
    RECT m_button {};
    bool m_tracking = false;  // the left button went down on the button
    bool m_pressed = false;   // ... and is over it now
    int m_answer = 0;
};

bool MessageBoxWindow::open(qrx::BackendWindow* owner)
{
    // The text as the menus draw theirs: 8 points of a plain sans-serif face.
    CreateInterfaceFont(m_font);
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&m_font);
    TEXTMETRIC tm {};
    if (measure.GetTextMetrics(&tm) && tm.tmHeight > 0)
        m_lineHeight = tm.tmHeight;
    int textWidth = 0;
    for (const std::string& line : m_lines)
        textWidth = std::max(textWidth, int(measure.GetTextExtent(line.c_str(), int(line.size())).cx));
    const int width = std::max({ kMinWidth, textWidth + 2 * kMargin, kButtonWidth + 2 * kMargin });
    const int height = kMargin + int(m_lines.size()) * m_lineHeight + kButtonGap + kButtonHeight + kBottomMargin;

    m_window = qrx::CurrentBackend().createWindow(0, 0, width, height, m_caption.c_str());
    if (!m_window)
        return false;
    PixelBuffer picture { m_window->pixels(), m_window->width(), m_window->height(), m_window->pitch() };
    if (!m_dc.Attach(CreateBufferDC(picture, nullptr)))
        return false;
    m_dc.SelectObject(&m_font);
    m_dc.SetBkMode(TRANSPARENT);
    const int buttonLeft = (width - kButtonWidth) / 2;
    m_button = RECT { buttonLeft, height - kBottomMargin - kButtonHeight, buttonLeft + kButtonWidth,
                      height - kBottomMargin };
    draw();
    m_window->placeOver(owner);
    m_window->show(true);
    m_window->activate();
    return true;
}

int MessageBoxWindow::run()
{
    MessageQueue& queue = CurrentQueue();
    queue.modalBoxes.push_back(this);
    // A handler dispatched here may throw; the box must not stay registered.
    struct Unregister {
        MessageQueue& queue;
        ~Unregister() { queue.modalBoxes.pop_back(); }
    } unregister { queue };
    MSG msg;
    while (!m_answer) {
        if (!PumpOneMessage(&msg, TRUE)) {
            // The quit request is the program's: it ends the box and stays for the main loop.
            PostQuitMessage(int(msg.wParam));
            m_answer = IDOK;
        }
    }
    return m_answer;
}

void MessageBoxWindow::answer(int id)
{
    m_answer = id;
    WakeModalLoop(CurrentQueue());
}

void MessageBoxWindow::input(const qrx::InputEvent& e)
{
    switch (e.kind) {
    case qrx::InputKind::KeyDown:
        if (e.key == VK_RETURN || e.key == VK_ESCAPE)
            answer(IDOK);
        return;
    case qrx::InputKind::MouseDown:
        if (e.button == 1 && onButton(e.x, e.y)) {
            m_tracking = m_pressed = true;
            redrawButton();
        }
        return;
    case qrx::InputKind::MouseMove:
        if (m_tracking && onButton(e.x, e.y) != m_pressed) {
            m_pressed = !m_pressed;
            redrawButton();
        }
        return;
    case qrx::InputKind::MouseUp:
        if (e.button != 1 || !m_tracking)
            return;
        m_tracking = m_pressed = false;
        if (onButton(e.x, e.y))
            answer(IDOK);
        else
            redrawButton();
        return;
    case qrx::InputKind::CloseRequest:
        answer(IDOK);
        return;
    case qrx::InputKind::Exposed:
        show(RECT { 0, 0, m_window->width(), m_window->height() });
        return;
    default:
        return;
    }
}

void MessageBoxWindow::draw()
{
    RECT all { 0, 0, m_window->width(), m_window->height() };
    m_dc.FillSolidRect(&all, kFace);
    m_dc.SetTextColor(kText);
    int y = kMargin;
    for (const std::string& line : m_lines) {
        if (!line.empty())
            m_dc.TextOut(kMargin, y, line.c_str(), int(line.size()));
        y += m_lineHeight;
    }
    // Shown, the window presents it all.
    drawButton();
}

void MessageBoxWindow::drawButton()
{
    // The default button: a black frame round a raised face, sunken while pressed.
    RECT r = m_button;
    Edge(m_dc, r, kDarkShadow, kDarkShadow);
    r = Inset(r, 1);
    m_dc.FillSolidRect(&r, kFace);
    if (m_pressed) {
        Edge(m_dc, r, kShadow, kShadow);
    } else {
        Edge(m_dc, r, kHilight, kDarkShadow);
        Edge(m_dc, Inset(r, 1), kFace, kShadow);
    }
    const int shift = m_pressed ? 1 : 0;
    SIZE size = m_dc.GetTextExtent("OK", 2);
    m_dc.SetTextColor(kText);
    m_dc.TextOut(int(r.left + (r.right - r.left - size.cx) / 2) + shift,
                 int(r.top + (r.bottom - r.top - m_lineHeight) / 2) + shift, "OK", 2);
}

int ShowMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const char* text = lpText ? lpText : "";
    const char* caption = lpCaption ? lpCaption : "";
    qrx::Backend* backend = qrx::InstalledBackend();
    if (!backend)
        return PrintBox(text, caption);
    int answer = IDOK;
    if (backend->answerMessageBox(text, caption, uType, answer))
        return answer;
    WindowObject* owner = Lookup(hWnd);
    std::unique_ptr<MessageBoxWindow> box;
    // The assertion report shows its box when memory has run out: a box that cannot be made
    // still tells its text.
    try {
        box = std::make_unique<MessageBoxWindow>(text, caption);
        if (!box->open(owner ? owner->backendWindow.get() : nullptr))
            box.reset();
    } catch (const std::bad_alloc&) {
        box.reset();
    }
    if (!box)
        return PrintBox(text, caption);
    answer = box->run();
    box.reset();
    // What had the focus before the box took it gets it back: a box this one was opened over, or
    // the owner, unless it was destroyed meanwhile.
    if (MessageQueue& queue = CurrentQueue(); !queue.modalBoxes.empty())
        queue.modalBoxes.back()->activate();
    else if (WindowObject* still = owner ? Lookup(hWnd) : nullptr)
        still->backendWindow->activate();
    return answer;
}

} // namespace

void user_internal::InstallMessageBox()
{
    SetMessageBoxHandler(&ShowMessageBox);
}
