/* Host (X11) helper of the 256-colour screen test: keeps the colormap of the largest mapped
 * top-level window installed on the X server, until it is killed.
 *
 * On a PseudoColor screen Wine gives a process's windows a colormap of their own when told
 * to (its X11 Driver setting PrivateColorMap), and realizing a palette stores the palette's
 * colours there; but Wine never installs that colormap, and without a window manager that
 * installs colormaps the screen keeps showing every window through the default one. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <time.h>

static int IgnoreError(Display *display, XErrorEvent *error) {
    (void)display; /* a window that went away between the listing and the question */
    (void)error;
    return 0;
}

/* The colormap of the largest viewable child of the root, or None. */
static Colormap ColormapOfLargestWindow(Display *display, Window root) {
    Window rootReturn, parent, *children = NULL;
    unsigned int count = 0, i;
    Colormap best = None;
    long bestArea = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return None;
    for (i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes))
            continue;
        long area = (long)attributes.width * attributes.height;
        if (attributes.map_state == IsViewable && attributes.colormap != None && area > bestArea) {
            best = attributes.colormap;
            bestArea = area;
        }
    }
    if (children != NULL)
        XFree(children);
    return best;
}

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
        return 1;
    XSetErrorHandler(IgnoreError);
    Window root = DefaultRootWindow(display);
    Colormap installed = None;
    const struct timespec pause = {0, 20 * 1000 * 1000};
    for (;;) {
        Colormap wanted = ColormapOfLargestWindow(display, root);
        if (wanted != None && wanted != installed) {
            XInstallColormap(display, wanted);
            installed = wanted;
        }
        XSync(display, False);
        nanosleep(&pause, NULL);
    }
}
