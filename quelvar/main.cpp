#include <QCoreApplication>
#include <QTextStream>

// The generator's window is not built yet: the program says so and ends.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "Quelvar: the sitemap engine is built; its window comes next.\n";
    return 0;
}
