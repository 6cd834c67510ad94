#include "probes/addresswidth.h"

#include <sys/utsname.h>

using namespace Qt::StringLiterals;

namespace {
std::function<QString()>& injected()
{
    static std::function<QString()> answer;
    return answer;
}

// The kernel's machine name tells the operating system's width, whatever this build's is.
QString systemWidth()
{
    utsname u{};
    if (::uname(&u) != 0)
        return sizeof(void*) == 8 ? u"64"_s : u"32"_s;
    const QString machine = QString::fromLatin1(u.machine);
    return machine.contains(u"64") || machine == u"s390x" ? u"64"_s : u"32"_s;
}
} // namespace

QString GetAddressWidth()
{
    return injected() ? injected()() : systemWidth();
}

void SetAddressWidthAnswer(std::function<QString()> answer)
{
    injected() = std::move(answer);
}
