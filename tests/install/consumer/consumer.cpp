// Evaluates each argument with the installed engine and prints the result
// texts, one per line; then the compiled form's texts of "a*3" over the
// column a = 1, 2.
#include <compiled.h>
#include <evaluator.h>

#include <iostream>

int main(int argc, char** argv) {
    Evaluator evaluator;
    for (int i = 1; i < argc; ++i) std::cout << evaluator.Evaluate(argv[i]) << '\n';
    const std::string names[] = {"a"};
    CompiledFormula formula("a*3", names);
    const double column[] = {1.0, 2.0};
    const double* columns[] = {column};
    std::string texts[2];
    formula.Run(columns, 2, {.texts = texts});
    for (const std::string& text : texts) std::cout << text << '\n';
    return 0;
}
