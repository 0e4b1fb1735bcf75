#include "common/centraform.h"

#include "common/errormanagement.h"
#include "platform/twips.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace common {

namespace {

// The top-left corner of a frame of the size given centred on the area.
QPoint centrata(const QRect &area, QSize frameSize)
{
    const QPoint topLeft =
        centredPosition(area.size() * platform::TwipsPerPixel, frameSize * platform::TwipsPerPixel);
    return area.topLeft() + QPoint(platform::twips(topLeft.x()), platform::twips(topLeft.y()));
}

// The frame around a window's client area.
QMargins cornice(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame a window will have: its own once the window manager has framed
// it; before that, its owner's, as CentraSuProprietario takes it.
QMargins corniceAttesa(const QWidget *window)
{
    const QMargins propria = cornice(window);
    if (!propria.isNull() || !window->parentWidget())
        return propria;
    return cornice(window->parentWidget()->window());
}

// Places the window's client area so that its frame, of the margins given,
// stands centred on the area. The client area is placed, not the frame: a
// move of a window Qt has already made native places its client area, one
// of a window still to be made its frame. With limite, the frame is kept
// within it where it fits, its title bar within reach.
void centra(QWidget *window, const QRect &area, const QMargins &margini, const QRect *limite = nullptr)
{
    const QSize frameSize = window->size().grownBy(margini);
    QPoint frame = centrata(area, frameSize);
    if (limite) {
        frame.setX(std::max(std::min(frame.x(), limite->right() + 1 - frameSize.width()), limite->left()));
        frame.setY(std::max(std::min(frame.y(), limite->bottom() + 1 - frameSize.height()), limite->top()));
    }
    window->setGeometry(QRect(frame + QPoint(margini.left(), margini.top()), window->size()));
}

}  // namespace

void CentraForm(QWidget *window)
{
    centra(window, window->screen()->geometry(), corniceAttesa(window));
}

void CentraSuProprietario(QWidget *window, const QWidget *owner)
{
    const QWidget *proprietario = owner->window();
    // An owner partly off the screen leaves the window whole on it where it
    // fits.
    const QRect schermo = proprietario->screen()->availableGeometry();
    centra(window, proprietario->frameGeometry(), cornice(proprietario), &schermo);
}

}  // namespace common
