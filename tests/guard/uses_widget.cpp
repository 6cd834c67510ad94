// Must not compile: the engine has no widgets.
#include <QtWidgets/QWidget>

int probe()
{
    return sizeof(QWidget);
}
