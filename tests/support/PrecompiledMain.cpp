// Owner of the precompiled header the tests share: it only has to link.
int main()
{
    return 0;
}
