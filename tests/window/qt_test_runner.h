#pragma once
// The window tests are one program, window_tests, that runs one test class per run: its first
// argument names the class's test (its file's name), the rest are Qt Test's. Linking and
// compiling a program per class cost the larger part of the build's time. Included by each test
// file, this makes QTEST_MAIN(Class) define RunQtTest<Class> instead of main(); the runner
// (window_tests_main.cpp, generated with the list of classes) picks the one named.

#include <QtTest>

template <typename TestClass>
int RunQtTest(int argc, char* argv[]);

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                         \
  template <>                                                          \
  int RunQtTest<TestObject>(int argc, char* argv[]) {                  \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
    QTEST_MAIN_SETUP()                                                 \
    TestObject tc;                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                         \
    return QTest::qExec(&tc, argc, argv);                              \
  }
