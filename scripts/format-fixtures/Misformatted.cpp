// Lines that clang-format joins, indents and spaces differently.
namespace Fixture{
int   Add( int a,int b ){return a+b;}
}
