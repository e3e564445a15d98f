#include "qutools.h"

#include "qu_omess.h"

#include <QApplication>
#include <cstdio>

// Prints the message boxes it is asked to show.
class printing_service : public message_service
{
public:
    TModalResult message_box(const QString &, const QString &text, TMsgDlgType, unsigned) override
    {
        std::printf("box: %s\n", qPrintable(text));
        std::fflush(stdout);
        return mrOk;
    }
    std::optional<QString> file_dialog(const file_request &) override { return std::nullopt; }
};

// probe <title> <lock folder>: takes the lock and holds it until stdin closes; ends with
// exit code 3 when another instance holds it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QGuiApplication::setApplicationDisplayName(QString::fromLocal8Bit(argv[1]));
    tools_scope tools;
    omessage_tool::set_dialogs(std::make_unique<printing_service>());
    if (check_single_instance(QString::fromLocal8Bit(argv[2])))
        return 3;
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
