import { useTheme } from '../../theme/useTheme';
import { PRODUCT_NAME } from '../../notify/notify';

/** The 40 px logo tile of the rails: primary gradient, the product's initial in white. */
export function LogoTile({ onClick, title }: { onClick?: () => void; title?: string }) {
  const { primary } = useTheme();
  const tile = (
    <span
      data-testid="logo-tile"
      className={`flex h-10 w-10 items-center justify-center rounded-xl text-lg font-bold text-white shadow-lg ${primary.gradient} ${primary.shadow}`}
    >
      {PRODUCT_NAME[0]}
    </span>
  );
  if (!onClick) return tile;
  return (
    <button type="button" onClick={onClick} title={title} aria-label={title} className="cursor-pointer rounded-xl">
      {tile}
    </button>
  );
}
