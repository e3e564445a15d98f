// The about box and the start message name Windows font families. Each must resolve to the same
// font whatever the user's language: fontconfig would otherwise pick a stand-in by the
// language's script and draw their Latin texts in, say, a Myanmar or CJK font.
#include "k_about.h"
#include "qu_omess.h"
#include "qutools.h"
#include "uf_mymessage.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// One line per widget of the window: its path of object names and the font it resolves to.
QStringList resolved_fonts(QWidget *window)
{
    QStringList lines;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (const QWidget *w : widgets) {
        QString path;
        for (const QObject *o = w; o && o != window->parent(); o = o->parent())
            path.prepend(QLatin1Char('/') + o->objectName());
        const QFontInfo font(w->font());
        lines << QStringLiteral("%1 %2: %3 %4px%5")
                     .arg(QLatin1String(w->metaObject()->className()), path, font.family())
                     .arg(font.pixelSize())
                     .arg(font.bold() ? QStringLiteral(" bold") : QString());
    }
    return lines;
}

constexpr char begin_mark[] = "--- fonts ---";

// The lines of resolved_fonts for both windows, as this test program prints them when it runs
// in the given language.
QStringList fonts_in_language(const char *lang)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LC_ALL"})
        env.insert(QLatin1String(name), QLatin1String(lang));
    env.remove(QStringLiteral("LANGUAGE"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowsFamilies.DISABLED_PrintResolvedFonts"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {QStringLiteral("child failed: ") + QString::fromLocal8Bit(child.readAll())};
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype begin = out.indexOf(QLatin1String(begin_mark));
    if (begin < 0)
        return {QStringLiteral("no fonts printed: ") + out};
    return out.mid(begin + qsizetype(sizeof begin_mark))
        .section(QLatin1String(begin_mark), 0, 0)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Run by the test below in each language, in a process of its own: fontconfig takes the
// language from the environment once.
TEST(WindowsFamilies, DISABLED_PrintResolvedFonts)
{
    ASSERT_TRUE(create_tools());
    omessage->show(QStringLiteral("Start"), QStringLiteral("program is starting\rmoment please"));
    const QStringList lines =
        resolved_fonts(Tf_about::instance()) + resolved_fonts(omessage->window());
    std::printf("%s\n%s\n%s\n", begin_mark, qPrintable(lines.join(QLatin1Char('\n'))), begin_mark);
    free_tools();
}

TEST(WindowsFamilies, AboutBoxAndStartMessageUseTheSameFontsInEveryLanguage)
{
    const QStringList english = fonts_in_language("en_US.UTF-8");
    ASSERT_GT(english.size(), 10) << english.join(QLatin1Char('\n')).toStdString();
    // Scripts whose default fonts differ from the Latin ones: their own digits, taller lines,
    // right to left, ideographs.
    for (const char *lang : {"my_MM.UTF-8", "ar_EG.UTF-8", "ja_JP.UTF-8", "hi_IN.UTF-8"}) {
        const QStringList fonts = fonts_in_language(lang);
        EXPECT_EQ(fonts, english) << lang << ":\n" << fonts.join(QLatin1Char('\n')).toStdString();
    }
}
